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
    BoxCollider() { hears_placement_ = true; }

    static void reflect(Reflector<BoxCollider>& r) {
        r.field("size", &BoxCollider::size_);
        r.field("offset", &BoxCollider::offset_);
        r.field("trigger", &BoxCollider::trigger_);
    }
    Vec2 size() const { return size_; }
    Vec2 offset() const { return offset_; }
    bool is_trigger() const { return trigger_; }
    // A live box resized or shifted is looked at again by the physics, as if its node had moved.
    void set_size(Vec2 s);
    void set_offset(Vec2 o);
    void set_trigger(bool on);

    // The four corners in world space (counter-clockwise from bottom-left).
    void world_corners(Vec2 out[4]) const;
    bool contains(Vec2 world_point) const;
    Vec2 world_center() const;

private:
    friend class Physics;
    void reshaped();

    Vec2 size_{1, 1};
    Vec2 offset_{};
    bool trigger_ = false;
    // Physics bookkeeping: where the box was at the last step, and its place in the grid's list.
    std::array<Vec2, 4> last_corners_{};
    std::uint32_t last_version_ = 0;
    Vec2 last_size_{}, last_offset_{};
    bool seen_ = false;
    bool noted_ = false;                   // waiting in the physics' list for the next step
    std::uint32_t listed_ = 0;             // the grid build whose list holds it at index_
    std::uint32_t placed_ = 0;             // the grid build whose cells hold its box as it is now
    std::uint32_t displaced_ = 0;          // the grid build whose displaced list holds it
    std::uint32_t displaced_trigger_ = 0;  // the same for the displaced triggers
    std::uint64_t moved_step_ = 0;         // the step that last found it moved
    std::uint64_t visited_ = 0;            // a query's mark, so a box in several cells counts once
    std::size_t index_ = 0;
};

}  // namespace lk
