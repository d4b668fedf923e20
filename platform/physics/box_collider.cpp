#include "platform/physics/box_collider.h"

#include "platform/core/node.h"

namespace lk {

void BoxCollider::world_corners(Vec2 out[4]) const {
    const Mat& m = node().world_matrix();
    float hx = size.x / 2, hy = size.y / 2;
    Vec2 local[4] = {{offset.x - hx, offset.y - hy},
                     {offset.x + hx, offset.y - hy},
                     {offset.x + hx, offset.y + hy},
                     {offset.x - hx, offset.y + hy}};
    for (int i = 0; i < 4; ++i)
        out[i] = m.apply({local[i].x, local[i].y, 0}).xy();
}

Vec2 BoxCollider::world_center() const {
    return node().world_matrix().apply({offset.x, offset.y, 0}).xy();
}

bool BoxCollider::contains(Vec2 p) const {
    // Inside a convex quad: same side of all four edges (either winding, since scale may mirror).
    Vec2 c[4];
    world_corners(c);
    int pos = 0, neg = 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 a = c[i], b = c[(i + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross > 0) ++pos;
        if (cross < 0) ++neg;
    }
    if (pos == 0 && neg == 0) return false;  // degenerate box
    return pos == 0 || neg == 0;
}

}  // namespace lk
