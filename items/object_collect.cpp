/*
 * Runs a collectable item from its appearance to its place in the inventory. On creation and again
 * at start the node removes itself if the saved flags say it was taken; otherwise it may play a
 * one-time entrance that hides it and pops it in later. A tap leads to pickup, which closes the
 * input gate (mouse_enabled and tween_val), records the item, sends its picture flying to the bar
 * and hands over to box_add. Global's static flags are the state shared with the rest of the game.
 */
#include "items/object_collect.h"

#include "core/game_util.h"
#include "core/global.h"
#include "items/box_add.h"
#include "items/item_motion.h"
#include "items/item_nodes.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/visuals.h"

void Object_Collect::reflect(lk::Reflector<Object_Collect>& r) {
    r.field("target", &Object_Collect::target);
    r.field("iobj_remove", &Object_Collect::iobj_remove);
    r.field("iobj_conditions", &Object_Collect::iobj_conditions);
    // appear_effect is added as an integer field by the registration code.
    r.op("obj_showing_fun1", &Object_Collect::obj_showing_fun1);
    r.op("obj_showing_fun2", &Object_Collect::obj_showing_fun2);
}

std::optional<int> Object_Collect::item_number() const {
    // Skips the three letters of "obj", so "obj12" is item 12. The upper bound keeps the number a
    // valid index into the flag arrays.
    auto n = items::number_in_name(node().name(), 3);
    if (!n || *n < 1 || *n >= Flags315::length) {
        lk::log::warning("item node " + node().name() + " holds no item number");
        return std::nullopt;
    }
    return n;
}

bool Object_Collect::remove_if_taken() {
    if (removed_) return true;
    auto n = item_number();
    if (!n || !::Global::obj_arr[*n]) return false;
    // Set before the destroy so that a later call returns true at once and does not destroy the
    // node a second time.
    removed_ = true;
    world().destroy(node());
    return true;
}

void Object_Collect::on_create() {
    Global = items::find_global(world());
    remove_if_taken();
}

void Object_Collect::on_start() {
    Global = items::find_global(world());
    if (remove_if_taken()) return;
    auto n = item_number();
    // A set obj_eff_arr1 flag means the entrance has already played, so the item simply stays as
    // placed.
    if (!n || ::Global::obj_eff_arr1[*n] || !Global) return;
    switch (appear_effect) {
        case effectz::Thunder1:
            entrance(Global->obj_coll_eff, "obj_showing_fun1", 2.6f);
            break;
        case effectz::BlueStar:
            entrance(Global->BlueStar_eff, "obj_showing_fun2", 0.0f);
            break;
        default:
            break;  // Ground and Blast show the item as placed
    }
}

void Object_Collect::entrance(const lk::Ref<lk::Node>& effect_template, const char* pop_in_op, float delay) {
    show_num = 0;
    node().set_active(false);
    lk::Node* canvas = &game::canvas_of(*Global);
    if (effect_template) {
        lk::Node& copy = world().instantiate(*effect_template, *canvas);
        copy.set_active(true);
        copy.set_position(node().position());
    } else {
        lk::log::warning("entrance effect template missing for " + node().name());
    }
    // on_start has already tested the number, so it can be read without another check. Flag and
    // save come before the pop-in, which keeps the entrance from replaying after a reload.
    auto n = item_number();
    ::Global::obj_eff_arr1.set(*n);
    Global->SaveGame();
    invoke(pop_in_op, delay);
}

void Object_Collect::obj_showing_fun1() {
    pop_in();
}
void Object_Collect::obj_showing_fun2() {
    pop_in();
}

void Object_Collect::pop_in() {
    if (show_num != 0) return;
    node().set_active(true);
    lk::Vec3 pos = node().local_position();
    lk::Vec3 s = node().local_scale();
    // Scale 0 hides the item until the chain takes over. A scale of 1 jumps to 0.3 in the
    // zero-second steps and then grows back to 1 in 0.7 seconds; s is read first because this line
    // overwrites it.
    node().set_local_scale({0, 0, 0});
    lk::Vec3 small{0.3f * s.x, 0.3f * s.y, s.z};
    items::motion::chain(node(), {{node(), items::motion::Step::Kind::scale, small, 0},
                                  {node(), items::motion::Step::Kind::scale, small, 0},
                                  {node(), items::motion::Step::Kind::scale, s, 0.7f}});
    // Drops into place while it fades in.
    if (auto* sprite = node().get<lk::Sprite>()) {
        sprite->set_alpha(0.4f);
        items::motion::fade(*sprite, 1.0f, 0.4f);
    }
    // Starts half a unit up and ends at the y read above, so the item lands exactly where it was
    // placed.
    node().set_local_position({pos.x, pos.y + 0.5f, pos.z});
    items::motion::move_local_y(node(), pos.y, 0.4f);
}

// Asks the same questions as on_pointer_down without acting or logging; the two must stay in step,
// or taps would be claimed that do nothing.
bool Object_Collect::takes_tap() const {
    if (::Global::menu_open || node().name().find("obj") == std::string::npos) return false;
    if (::Global::tween_val != 0 || !::Global::mouse_enabled) return false;
    auto n = items::number_in_name(node().name(), 3);
    return n && *n >= 1 && *n < Flags315::length;
}

void Object_Collect::on_pointer_down(const lk::PointerEvent& e) {
    if (::Global::menu_open) return;
    if (node().name().find("obj") == std::string::npos) return;
    // A nonzero tween_val is the number of an item still on its way to the bar, so a second item
    // cannot be taken meanwhile.
    if (::Global::tween_val != 0 || !::Global::mouse_enabled) return;
    if (!Global) Global = items::find_global(world());
    auto n = item_number();
    if (!n || !Global) return;
    pickup(e, *n);
}

void Object_Collect::pickup(const lk::PointerEvent& e, int n) {
    ::Global::mouse_enabled = false;
    ::Global::tween_val = n;
    Global->obj_col_eff_fun(node());
    ::Global::obj_arr.set(n);
    // Taking item 3 settles zoom view 4 for good.
    if (n == 3) {
        ::Global::code_arr.set(4);
        lk::Node* canvas = &game::canvas_of(*Global);
        items::set_collider(canvas->find("Bg1/zoom4"), false);
    }
    if (!iobj_remove.empty()) Global->iobj_remove_conditions(iobj_conditions, iobj_remove);
    removed_ = true;
    // The code below still uses members of this component, so it relies on the destroy taking
    // effect later and not inside this call.
    world().destroy(node());

    target = {e.world.x, e.world.y, 0};
    if (lk::Node* flight = Global->tween_mc.get()) {
        flight->set_active(true);
        lk::Vec3 at = flight->position();
        // Starts the flight at the tap but keeps the picture's own depth.
        flight->set_position({target.x, target.y, at.z});
        items::set_active(flight->find_child("effect"), true);
        items::set_active(flight->child(n), true);
        items::motion::move_local(*flight, ::Global::ibox_pos, 0.7f);
    }

    ::Global::inv_arr.push_back(n);
    ::Global::obj_arr.set(n);
    game::count_up(::Global::progress_count);
    Global->progress_testing_show();
    Global->Play_Sound("objtake_snd");
    // Saved after the flags, the inventory list and the progress count have changed, so the stored
    // game holds the whole pickup.
    Global->SaveGame();
    if (Global->box_add) {
        Global->box_add->add_btn1();
    } else {
        // Without a bar nobody would open the gate again.
        lk::log::warning("box_add missing: the inventory bar is not updated");
        ::Global::tween_val = 0;
        ::Global::mouse_enabled = true;
    }
}
