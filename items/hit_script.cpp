/*
 * Prepares a board from the saved hit flags and offers the display steps a drop sets off.
 * on_start() splits boards in two kinds: with one hit number the board itself takes the drop, with
 * several the children of "panel" named by those numbers do. A finished board goes through
 * show_finished() to hide_show() at once; during play the drop code reaches hide_show() and
 * call_fun() through the delayed operations, and hit_obj_anim() slides a placed piece in.
 */
#include "items/hit_script.h"

#include <string>

#include "core/global.h"
#include "items/item_motion.h"
#include "items/item_nodes.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/animation.h"
#include "platform/render/visuals.h"

void HitScript::reflect(lk::Reflector<HitScript>& r) {
    r.field("hit_arr", &HitScript::hit_arr).range(0, Flags315::length - 1);
    r.field("hide_arr", &HitScript::hide_arr);
    r.field("show_arr", &HitScript::show_arr);
    r.field("Panel_Active", &HitScript::Panel_Active);
    r.field("Hit_Type", &HitScript::Hit_Type);
    r.field("Animation_Time", &HitScript::Animation_Time);
    r.field("Saw_Another_Hint", &HitScript::Saw_Another_Hint).range(0, Flags315::length - 1);
    r.field("char_scale", &HitScript::char_scale);
    r.field("Board_val", &HitScript::Board_val);
    // Hit_move_type is added as an integer field by the registration code.
    r.op("hide_show", &HitScript::hide_show);
    r.op("hide_show_fun", &HitScript::hide_show_fun);
    r.op("object_mc_visible_fun", &HitScript::object_mc_visible_fun);
    // object_mc_visible_fun() passes this name to invoke(), so the two strings must stay the same.
    r.op("call_fun", &HitScript::call_fun);
}

void HitScript::on_start() {
    if (Board_val == 0) Board_val = items::number_in_name(node().name(), 5).value_or(0);
    if (hit_arr.empty()) {
        // With nothing to wait for the board would count as finished and reveal what it guards.
        lk::log::error("Board" + std::to_string(Board_val) + "..hit_arr...empty..");
        items::set_collider(&node(), false);
        return;
    }
    if (single_hit())
        prepare_single();
    else
        prepare_multi();
    if (Animation_Time == 0) {
        lk::Node* panel = node().find_child("panel");
        if (auto* anim = panel ? panel->get<lk::Animation>() : nullptr) Animation_Time = anim->clip_length();
    }
}

void HitScript::prepare_single() {
    const int k = hit_arr[0];
    // The piece is hidden even if its hit is already recorded; hide_show() turns it on again when
    // the panel is to stay.
    items::set_sprite(node().find("panel/" + std::to_string(k)), false);
    if (!::Global::hit_arr[k]) {
        items::set_active(node().find_child("panel"), true);
        items::set_active(node().find_child("object"), false);
        // Inventory_Script takes a target from trigger reports and looks for the "Finish" tag, so
        // an open board needs the enabled trigger as well as the tag.
        lk::BoxCollider& box = items::ensure_collider(node(), {1, 1});
        box.set_trigger(true);
        box.set_enabled(true);
        node().tag = "Finish";
        return;
    }
    items::set_active(node().find_child("panel"), false);
    show_finished();
}

void HitScript::prepare_multi() {
    // The slots take the drops here, so the board's own collider must not cover them.
    items::set_collider(&node(), false);
    lk::Node* panel = node().find_child("panel");
    std::size_t done = 0;
    for (int k : hit_arr) {
        lk::Node* slot = panel ? panel->find_child(std::to_string(k)) : nullptr;
        if (!slot) {
            if (!panel)
                lk::log::error("Board" + std::to_string(Board_val) + "..Panel...Missing..");
            else
                lk::log::error("Board" + std::to_string(Board_val) + "..hit_object.." + std::to_string(k) +
                               "...missing");
            // A missing slot is not counted as done: with hits 3, 4, 5 and no slot "4", done
            // reaches 2 at most and the board starts as unfinished.
            continue;
        }
        if (::Global::hit_arr[k]) {
            items::set_sprite(slot, true);
            items::set_collider(slot, false);
            ++done;
        } else {
            items::set_sprite(slot, false);
            if (!items::collider_of(slot)) items::ensure_collider(*slot, {0.05f, 0.05f}).set_trigger(true);
            slot->tag = "Finish";
        }
    }
    if (done < hit_arr.size()) {
        items::set_active(panel, true);
        items::set_active(node().find_child("object"), false);
        return;
    }
    items::set_active(panel, false);
    show_finished();
}

// Callers switch the panel off first. hide_show() runs last because it may turn the panel on again
// for Panel_Active.
void HitScript::show_finished() {
    items::set_active(node().find_child("object"), true);
    items::set_collider(&node(), false);
    hide_show();
}

void HitScript::hide_show() {
    for (auto& n : hide_arr)
        items::set_active(n.get(), false);
    for (auto& n : show_arr)
        items::set_active(n.get(), true);
    if (!Panel_Active) return;
    lk::Node* panel = node().find_child("panel");
    if (!panel) return;
    panel->set_active(true);
    for (int k : hit_arr)
        if (::Global::hit_arr[k]) items::set_sprite(panel->find_child(std::to_string(k)), true);
}

void HitScript::hide_show_fun(float anim_time) {
    invoke("hide_show", anim_time);
}

void HitScript::object_mc_visible_fun(float time_cnt) {
    invoke("call_fun", time_cnt);
}

void HitScript::call_fun() {
    items::set_active(node().find_child("object"), true);
}

void HitScript::hit_obj_anim(lk::Node& hit_obj, MyEnum move_type) {
    if (move_type == MyEnum::None) return;
    // The resting place and scale are read before anything moves, as the last steps return to
    // them. For Left with home x 1, sprite width 2 and scale 0.5, w is 1: the piece starts at x 0,
    // slides to 1, swells to 0.575 and settles at 0.5. Without a sprite the size is zero and it
    // starts at home.
    const lk::Vec3 home = hit_obj.local_position();
    const lk::Vec3 scale = hit_obj.local_scale();
    // One sprite size in the parent's units, so the piece starts just outside its place.
    lk::Vec2 size{};
    if (auto* sprite = hit_obj.get<lk::Sprite>()) size = sprite->local_size();
    const float w = size.x * scale.x;
    const float h = size.y * scale.y;
    lk::Vec3 start = home;
    switch (move_type) {
        case MyEnum::Top:
            start.y = hit_move_disY = home.y + h;
            break;
        case MyEnum::Bottom:
            start.y = hit_move_disY = home.y - h;
            break;
        case MyEnum::Left:
            start.x = hit_move_disX = home.x - w;
            break;
        case MyEnum::Right:
            start.x = hit_move_disX = home.x + w;
            break;
        case MyEnum::None:
            break;
    }
    using Kind = items::motion::Step::Kind;
    // The zero-length first step puts the piece at its start. The steps add up to 0.5 s, the time
    // resolve_multi() gives a board without an animation before it shows the object.
    scale_Sequence = items::motion::chain(
        hit_obj, {{hit_obj, Kind::move, start, 0},
                  {hit_obj, Kind::move, home, 0.3f},
                  {hit_obj, Kind::scale, {scale.x * 1.15f, scale.y * 1.15f, scale.z}, 0.1f},
                  {hit_obj, Kind::scale, scale, 0.1f}});
}
