/*
 * Rebuilds a door's look from its saved flag at start and, on a press, records the opening, plays
 * it and swaps the look. on_start() has to come first, since it stores the scales and the
 * animation time that press() works with. A plain door ends in hide_show_fun(), called at once for
 * a door found open and after the animation for one just pressed; a skew door changes the x scales
 * of "panel" and "object" instead. takes_tap() and takes_item() answer whether a press or a drop
 * would work, and change nothing.
 */
#include "items/door_script.h"

#include "core/game_util.h"
#include "core/global.h"
#include "items/item_motion.h"
#include "items/item_nodes.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/animation.h"

void Door_script::reflect(lk::Reflector<Door_script>& r) {
    r.field("move_clip", &Door_script::move_clip);
    r.field("Animation_Time", &Door_script::Animation_Time);
    r.field("skew_effect", &Door_script::skew_effect);
    r.field("loop_skew_effect", &Door_script::loop_skew_effect);
    r.field("moveX", &Door_script::moveX);
    r.field("moveY", &Door_script::moveY);
    r.field("zooming", &Door_script::zooming);
    r.field("saw_another_hint", &Door_script::saw_another_hint).range(0, Flags315::length - 1);
    r.field("iobj_remove", &Door_script::iobj_remove).range(0, Flags315::length - 1);
    r.field("door_val", &Door_script::door_val).range(0, Flags315::length - 1);
    r.field("open_eff", &Door_script::open_eff);
    r.field("hide_arr", &Door_script::hide_arr);
    r.field("show_arr", &Door_script::show_arr);
    r.op("hide_show_fun", &Door_script::hide_show_fun);
}

// door_val wins over the name, and 0 counts as unset: "door12" with door_val 0 is door 12, with
// door_val 7 it is door 7. A number from the name is checked against the flag range because
// callers index door_arr with it.
std::optional<int> Door_script::door_number() const {
    if (door_val != 0) return door_val;
    auto d = items::number_in_name(node().name(), 4);
    if (!d || !Flags315::in_range(*d)) {
        // A looping door records nothing, so it needs no number.
        if (!loop_skew_effect) lk::log::error("door " + node().path() + " has no door number");
        return std::nullopt;
    }
    return d;
}

lk::Node* Door_script::clip() {
    return move_clip ? move_clip.get() : &node();
}

void Door_script::on_start() {
    Global = items::find_global(world());
    auto d = door_number();
    const bool open = d && ::Global::door_arr[*d];
    lk::Node* panel = node().find_child("panel");
    lk::Node* object = node().find_child("object");
    if (open) {
        items::set_collider(&node(), false);
        hide_show_fun();
    } else {
        items::ensure_collider(node(), {1, 1});
        items::set_active(panel, true);
        items::set_active(object, false);
        // A dragged item notices only targets tagged so: the item this door consumes may be dropped on it.
        if (iobj_remove != 0 && node().tag == "Untagged") node().tag = "Finish";
    }
    // moveX and moveY are a local position, not a distance. A door found open is put straight
    // there; press() slides to the same x and y in 0.4 s.
    if ((moveX != 0 || moveY != 0) && open) {
        clip()->set_active(true);
        clip()->set_local_position({moveX, moveY, 0});
    }
    // The scales are read before "object" is flattened. Read afterwards, obj_scale.x would be 0
    // and no flip could widen the object again: (2, 1, 1) is stored, then the node is set to (0,
    // 1, 1).
    if (skew_effect || loop_skew_effect) {
        if (object) obj_scale = object->local_scale();
        if (panel) panel_scale = panel->local_scale();
        if (object && !open) object->set_local_scale({0, obj_scale.y, obj_scale.z});
    }
    if (Animation_Time == 0) {
        if (auto* anim = panel ? panel->get<lk::Animation>() : nullptr) Animation_Time = anim->clip_length();
    }
}

bool Door_script::takes_tap() const {
    if (zooming && !::Global::zoom) return false;
    if (loop_skew_effect) return true;
    // Looks the number up without door_number(), which logs an error for a name that has none; a
    // mere question stays silent.
    auto d = door_val != 0 ? std::optional<int>(door_val) : items::number_in_name(node().name(), 4);
    return d && Flags315::in_range(*d) && !::Global::door_arr[*d];
}

bool Door_script::takes_item(int item) const {
    return iobj_remove != 0 && item == iobj_remove && takes_tap();
}

void Door_script::on_pointer_down(const lk::PointerEvent&) {
    press();
}

void Door_script::press() {
    if (zooming && !::Global::zoom) return;
    if (!Global) Global = items::find_global(world());
    if (!Global) return;
    // A clue seen through a door that never counts (the shutters) is saved here, as nothing else
    // saves after it.
    if (saw_another_hint != 0 && !::Global::seen_arr[saw_another_hint] &&
        ::Global::seen_arr.set(saw_another_hint))
        Global->SaveGame();
    if (iobj_remove != 0) Global->iobj_remove_fun(iobj_remove);
    auto d = door_number();
    // A numbered door stops here once its flag is set; one without a number passes only if it
    // loops. So the non-looping branch below can rely on d holding a value.
    if (d ? ::Global::door_arr[*d] : !loop_skew_effect) return;

    lk::Node* moving = clip();
    moving->set_active(true);
    if (!loop_skew_effect) {
        ::Global::door_arr.set(*d);
        items::set_collider(&node(), false);
        game::count_up(::Global::progress_count);
        Global->progress_testing_show();
        Global->SaveGame();
    }
    Global->Play_Sound("Dooropen_snd");
    lk::Node* panel = node().find_child("panel");
    lk::Node* object = node().find_child("object");
    if (auto* anim = panel ? panel->get<lk::Animation>() : nullptr) anim->play();

    using Kind = items::motion::Step::Kind;
    if (loop_skew_effect || skew_effect) {
        items::set_active(object, true);
        if (!panel || !object) return;
        // A flat panel means the object is on show. With both scales at 1, the first press takes
        // panel x to 0, then object x to 1; the next press finds 0 and runs the reverse.
        const bool showing_object = loop_skew_effect && panel->local_scale().x == 0;
        if (showing_object) {
            items::motion::chain(node(),
                                 {{object, Kind::scale, {0, obj_scale.y, obj_scale.z}, 0.3f},
                                  {panel, Kind::scale, panel_scale, 0.3f}},
                                 true);
        } else {
            // A skew door's lists and effect wait for the next start, which shows it open.
            items::motion::chain(node(),
                                 {{panel, Kind::scale, {0, panel_scale.y, panel_scale.z}, 0.3f},
                                  {object, Kind::scale, obj_scale, 0.3f}},
                                 true);
        }
        return;
    }
    if (moveX != 0 || moveY != 0) {
        lk::Vec3 p = moving->local_position();
        items::motion::move_local(*moving, {moveX, moveY, p.z}, 0.4f);
    }
    if (open_eff) Global->open_eff_fun(node());
    invoke("hide_show_fun", Animation_Time);
}

void Door_script::hide_show_fun() {
    items::set_active(node().find_child("panel"), false);
    items::set_active(node().find_child("object"), true);
    for (auto& n : hide_arr)
        items::set_active(n.get(), false);
    for (auto& n : show_arr)
        items::set_active(n.get(), true);
    // Comes after the lists, so the moved part stays visible even if hide_arr names it.
    if (move_clip) move_clip->set_active(true);
}
