/*
 * Fits the fixed-size view into a window and converts points both ways through that same
 * rectangle, so the two conversions undo each other.
 */
#include "platform/render/camera.h"

#include <algorithm>

namespace lk {

Viewport letterbox(Vec2 win) {
    Viewport v;
    // An empty window keeps the default 1600 x 720 rectangle, so window_to_world() never divides
    // by zero.
    if (win.x <= 0 || win.y <= 0) return v;
    float aspect = kViewWidth / kViewHeight;
    if (win.x / win.y > aspect) {
        v.h = win.y;
        v.w = win.y * aspect;
    } else {
        v.w = win.x;
        v.h = win.x / aspect;
    }
    v.x = (win.x - v.w) / 2;
    v.y = (win.y - v.h) / 2;
    return v;
}

Vec2 window_to_world(Vec2 px, Vec2 win) {
    Viewport v = letterbox(win);
    return {(px.x - v.x) / v.w * kViewWidth - kViewWidth / 2,
            kViewHeight / 2 - (px.y - v.y) / v.h * kViewHeight};
}

Vec2 world_to_window(Vec2 w, Vec2 win) {
    Viewport v = letterbox(win);
    return {v.x + (w.x + kViewWidth / 2) / kViewWidth * v.w,
            v.y + (kViewHeight / 2 - w.y) / kViewHeight * v.h};
}

}  // namespace lk
