#pragma once
// An axis box in the node's local space (size and offset in local units), turned with the node.
#include <array>
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/math/vec.h"

namespace lk {

class BoxCollider : public Component {
public:
    Vec2 size{1, 1};
    Vec2 offset{};
    bool is_trigger = false;

    static void reflect(Reflector<BoxCollider>& r) {
        r.field("size", &BoxCollider::size);
        r.field("offset", &BoxCollider::offset);
        r.field("trigger", &BoxCollider::is_trigger);
    }
    // The four corners in world space (counter-clockwise from bottom-left).
    void world_corners(Vec2 out[4]) const;
    bool contains(Vec2 world_point) const;
    Vec2 world_center() const;

private:
    friend class Physics;
    // Physics bookkeeping: where the box was at the last step, and its place in that step's list.
    std::array<Vec2, 4> last_corners_{};
    std::uint32_t last_version_ = 0;
    Vec2 last_size_{}, last_offset_{};
    Vec2 grid_size_{}, grid_offset_{};  // as the point grid last saw the box
    bool seen_ = false;
    std::uint64_t step_ = 0;
    std::size_t index_ = 0;
};

}  // namespace lk
