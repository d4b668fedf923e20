#pragma once
// A board that items from the inventory are dropped on. Its start hook prepares it from the saved hit
// flags; the drop itself is resolved by Inventory_Script, which calls the display operations here.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/tween/tween.h"

class Global;

// The side a placed piece slides in from.
enum class MyEnum { None = 0, Top = 1, Bottom = 2, Left = 3, Right = 4 };

class HitScript : public lk::Component {
public:
    std::vector<std::int32_t> hit_arr;
    std::vector<lk::Ref<lk::Node>> hide_arr;
    std::vector<lk::Ref<lk::Node>> show_arr;
    lk::Sequence scale_Sequence;             // the last slide-in
    static inline lk::Ref<::Global> Global;  // kept for the record layout; this class never reads it
    bool Panel_Active = false;
    std::int32_t Hit_Type = 1;
    float Animation_Time = 0;
    std::int32_t Saw_Another_Hint = 0;
    float char_scale = 0;
    std::int32_t Board_val = 0;
    static inline float hit_move_disX = 0;
    static inline float hit_move_disY = 0;
    static void reset_class_state() {
        Global = nullptr;
        hit_move_disX = 0;
        hit_move_disY = 0;
    }
    MyEnum Hit_move_type = MyEnum::None;

    static void reflect(lk::Reflector<HitScript>& r);
    void on_start() override;

    bool single_hit() const { return hit_arr.size() == 1; }
    void hide_show();
    void hide_show_fun(float anim_time);
    void object_mc_visible_fun(float time_cnt);
    void call_fun();
    void hit_obj_anim(lk::Node& hit_obj, MyEnum move_type);

private:
    void prepare_single();
    void prepare_multi();
    void show_finished();
};
