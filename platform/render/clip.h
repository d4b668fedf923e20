#pragma once
// Triangles cut to a rectangle before they reach a device: a software renderer works over a
// triangle's whole bounding box, so a shape far larger than the screen must cost only what shows.
#include <vector>

#include "platform/math/vec.h"
#include "platform/render/camera.h"

namespace lk {

struct ClipVertex {
    Vec2 pos;  // window pixels
    Vec2 uv;
};

// The fan (0, i, i+1) cut to `clip`, as triangles of three vertices each. A convex fan is cut whole,
// so a rectangle comes out as one rectangle fanned the same way. Texture coordinates are interpolated
// along the cut edges, so what shows is unchanged. A fan with a coordinate that is not finite draws
// nothing.
std::vector<ClipVertex> clip_fan(const std::vector<ClipVertex>& fan, const Viewport& clip);

}  // namespace lk
