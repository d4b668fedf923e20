#pragma once
// The camera: 16 x 7.2 world units centred on the origin, letterboxed into the window.
#include "platform/math/vec.h"

namespace lk {

constexpr float kViewWidth = 16.0f;
constexpr float kViewHeight = 7.2f;

struct Viewport {
    float x = 0, y = 0, w = 1600, h = 720;  // window pixels
};

// The largest 16:7.2 rectangle centred in the window; bars fill the rest.
Viewport letterbox(Vec2 window_pixels);
Vec2 window_to_world(Vec2 px, Vec2 window_pixels);
Vec2 world_to_window(Vec2 world, Vec2 window_pixels);

}  // namespace lk
