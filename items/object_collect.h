#pragma once
// A collectable item in a room or zoom view ("obj" + its number): taken on a press, it flies to the
// inventory bar; it may make a one-time entrance the first time it is shown.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/math/vec.h"

class Global;

enum class effectz { None = 0, Thunder1 = 1, BlueStar = 2, Ground = 3, Blast = 4 };

class Object_Collect : public lk::Component {
public:
    static inline lk::Ref<::Global> Global;

    lk::Vec3 target{0, 0, 0};
    std::string iobj_remove;
    std::string iobj_conditions;
    effectz appear_effect = effectz::None;
    // Zeroed whenever an entrance starts; the delayed pop-in runs only while it is 0.
    static inline std::int32_t show_num = 0;
    static void reset_class_state() {
        Global = nullptr;
        show_num = 0;
    }

    static void reflect(lk::Reflector<Object_Collect>& r);
    void on_create() override;
    void on_start() override;
    void on_pointer_down(const lk::PointerEvent& e) override;
    // A press now would take the item.
    bool takes_tap() const;

    void obj_showing_fun1();
    void obj_showing_fun2();

private:
    // The item number from the node name; nothing (and a warning) when the name holds none.
    std::optional<int> item_number() const;
    // Destroys the node when the item was taken already; true then.
    bool remove_if_taken();
    void entrance(const lk::Ref<lk::Node>& effect_template, const char* pop_in, float delay);
    void pop_in();
    void pickup(const lk::PointerEvent& e, int n);
    bool removed_ = false;
};
