/*
 * Holds a box's shape and works out where it lies in the world. A setter that changes something
 * tells the physics, if the box is in a world, so that point queries and the next step take the
 * change into account. Corners are computed from the node's world matrix at each call.
 */
#include "platform/physics/box_collider.h"

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace lk {

void BoxCollider::set_size(Vec2 s) {
    if (s.x == size_.x && s.y == size_.y) return;
    size_ = s;
    reshaped();
}

void BoxCollider::set_offset(Vec2 o) {
    if (o.x == offset_.x && o.y == offset_.y) return;
    offset_ = o;
    reshaped();
}

void BoxCollider::set_trigger(bool on) {
    if (on == trigger_) return;
    trigger_ = on;
    // The box has not moved, so it is not noted for the next step; this only lets a box already
    // displaced from the grid be found among the displaced triggers.
    if (has_world()) world().physics().trigger_changed(*this);
}

void BoxCollider::reshaped() {
    if (has_world()) world().physics().note(*this);
}

void BoxCollider::world_corners(Vec2 out[4]) const {
    const Mat& m = node().world_matrix();
    float hx = size_.x / 2, hy = size_.y / 2;
    Vec2 local[4] = {{offset_.x - hx, offset_.y - hy},
                     {offset_.x + hx, offset_.y - hy},
                     {offset_.x + hx, offset_.y + hy},
                     {offset_.x - hx, offset_.y + hy}};
    for (int i = 0; i < 4; ++i)
        out[i] = m.apply({local[i].x, local[i].y, 0}).xy();
}

Vec2 BoxCollider::world_center() const {
    return node().world_matrix().apply({offset_.x, offset_.y, 0}).xy();
}

bool BoxCollider::contains(Vec2 p) const {
    // Inside a convex quad: same side of all four edges (either winding, since scale may mirror).
    Vec2 c[4];
    world_corners(c);
    int pos = 0, neg = 0;
    for (int i = 0; i < 4; ++i) {
        Vec2 a = c[i], b = c[(i + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        // A point on an edge gives zero and counts for neither side, so the border belongs to the
        // box.
        if (cross > 0) ++pos;
        if (cross < 0) ++neg;
    }
    if (pos == 0 && neg == 0) return false;  // degenerate box
    return pos == 0 || neg == 0;
}

}  // namespace lk
