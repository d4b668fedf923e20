#pragma once
// Something that opens when pressed: a door, drawer, lid or flap ("door" + its number). Shows its child
// "panel" while closed and "object" once open; opening is recorded in door_arr, except for looping
// doors, which flip between the two looks on every press.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/math/vec.h"

class Global;

class Door_script : public lk::Component {
public:
    lk::Ref<lk::Node> move_clip;
    float Animation_Time = 0;
    bool skew_effect = false;
    bool loop_skew_effect = false;
    float moveX = 0;
    float moveY = 0;
    bool zooming = false;
    std::int32_t saw_another_hint = 0;
    std::int32_t iobj_remove = 0;
    std::int32_t door_val = 0;
    bool open_eff = true;
    std::vector<lk::Ref<lk::Node>> hide_arr;
    std::vector<lk::Ref<lk::Node>> show_arr;
    static inline lk::Ref<::Global> Global;
    static void reset_class_state() { Global = nullptr; }
    lk::Vec3 obj_scale{1, 1, 1};
    lk::Vec3 panel_scale{1, 1, 1};

    static void reflect(lk::Reflector<Door_script>& r);
    void on_start() override;
    void on_pointer_down(const lk::PointerEvent& e) override;
    // A press now would open the door (or flip a looping one).
    bool takes_tap() const;
    // A drop of `item` on the door opens it as a press would: it is the item the door consumes and
    // the door would open now.
    bool takes_item(int item) const;
    // What a press does: the hint, the item taken, the opening.
    void press();
    void hide_show_fun();

private:
    // door_val when set, else the number in the name after "door"; nothing for a name without one.
    std::optional<int> door_number() const;
    lk::Node* clip();
};
