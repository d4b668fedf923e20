#pragma once
// What to draw this frame, read from the live world: one item per visible sprite, text label, fill
// image and particle, in draw order (sorting order, then tree order). Backend-independent, so every
// renderer draws the same picture from the same rules.
#include <string>
#include <vector>

#include "platform/math/vec.h"

namespace lk {

class World;

// A 2D affine map (the x/y part of a node's world matrix): x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    friend bool operator==(const Affine2&, const Affine2&) = default;
};

enum class FillMethod { none, horizontal, vertical, radial };
enum class DrawKind { quad, text };

struct DrawItem {
    DrawKind kind = DrawKind::quad;
    int order = 0;
    Affine2 local_to_world;  // local units to world units
    Vec2 size;               // local units; quads are centred on the local origin
    std::string image;       // "": a plain rectangle of `color` (or a soft dot when soft_dot)
    bool soft_dot = false;   // a particle without an image
    Color color;             // tint and alpha
    FillMethod fill = FillMethod::none;
    int fill_origin = 0;
    float fill_amount = 1;
    // Text: laid out in the local box `size` ((0,0): unbounded), font_size in local units.
    std::string text;
    float font_size = 0;
    int align = 1;  // 0 left, 1 centre, 2 right
    bool bold = false;

    friend bool operator==(const DrawItem&, const DrawItem&) = default;
};

std::vector<DrawItem> build_draw_list(World& world);

// The visible part of a quad after its fill, in the quad's texture square (u right, v down, both
// 0..1): a polygon every point of which is visible from its first vertex, so it draws as a triangle
// fan from there. Empty when nothing shows.
std::vector<Vec2> fill_polygon(FillMethod method, int origin, float amount);

FillMethod parse_fill_method(const std::string& name);

// The four corners of a quad in world units: top-left, top-right, bottom-right, bottom-left.
struct Quad {
    Vec2 corner[4];
};
Quad quad_corners(const DrawItem& item);
// A point of the texture square (u, v) in world units.
Vec2 uv_to_world(const DrawItem& item, Vec2 uv);

}  // namespace lk
