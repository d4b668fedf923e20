#include "rooms/zoom_touch.h"

#include <algorithm>

#include "core/game_util.h"
#include "core/global.h"
#include "core/scene_resources.h"
#include "outreach/my_screenshot.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/animation.h"
#include "rooms/container_zoom.h"
#include "rooms/scene_util.h"
#include "rooms/seen_list.h"
#include "rooms/view_tweens.h"

using rooms::child_of;
using rooms::set_active;

void Zoom_Touch::reflect(lk::Reflector<Zoom_Touch>& r) {
    r.field("seen_true", &Zoom_Touch::seen_true);
    r.field("zoom_end_conditions", &Zoom_Touch::zoom_end_conditions);
    r.field("solved_zoom", &Zoom_Touch::solved_zoom);
    r.field("char_scale", &Zoom_Touch::char_scale);
    r.field("hide_show_time", &Zoom_Touch::hide_show_time);
    r.field("quick_object_show", &Zoom_Touch::quick_object_show);
    r.field("zoom_num", &Zoom_Touch::zoom_num).range(0, 314);
    r.field("hide_arr", &Zoom_Touch::hide_arr);
    r.field("show_arr", &Zoom_Touch::show_arr);
    r.op("condition_fun", &Zoom_Touch::condition_fun);
    r.op("hide_show_fun", &Zoom_Touch::hide_show_fun);
    r.op("hide_show_time_fun", &Zoom_Touch::hide_show_time_fun);
    r.op("game_complete_fun", &Zoom_Touch::game_complete_fun);
    r.op("congrts_page", &Zoom_Touch::congrts_page);
    r.op("zoom_open_fun", &Zoom_Touch::zoom_open_fun);
}

void Zoom_Touch::reset_class_state() {
    zoombg_scaleX = 0;
    current_zoom_mc = nullptr;
    Global = nullptr;
}

namespace {
void show_finished_look(lk::Node& hotspot, const Zoom_Touch& z) {
    set_active(hotspot.find_child("panel"), false);
    set_active(hotspot.find_child("object"), true);
    for (auto& n : z.hide_arr)
        set_active(n.get(), false);
    for (auto& n : z.show_arr)
        set_active(n.get(), true);
}
}  // namespace

void Zoom_Touch::collider_off() {
    if (auto* c = node().get<lk::BoxCollider>()) c->set_enabled(false);
}

void Zoom_Touch::set_cursor(int index) {
    if (Global && Global->Custom_Script) Global->Custom_Script->set_cursor(index);
}

void Zoom_Touch::on_start() {
    // Bound whatever the view's state: Global.Zoom_Touch may be a solved hotspot, and the solution of
    // every view runs on it.
    Global = Global::find(world());
    if (zoom_num == 0) {
        const std::string& name = node().name();
        auto n = name.size() > 4 ? rooms::parse_number(std::string_view(name).substr(4)) : std::nullopt;
        if (n && *n < 315) {
            zoom_num = *n;
            name_has_number_ = true;
        } else {
            lk::log::warning("Zoom_Touch " + name +
                             ": no view number in the name; the hotspot opens nothing");
        }
    } else {
        name_has_number_ = true;
    }
    if (Global::code_arr[zoom_num] && name_has_number_) {
        show_finished_look(node(), *this);
        collider_off();
        return;
    }
    if (!node().get<lk::BoxCollider>()) node().add<lk::BoxCollider>();
    // A spot whose end conditions already hold (a game resumed after its last item was taken) has
    // nothing left to do: it shows its finished look, so no glint calls the player back to it.
    condition_fun();
    if (solved_zoom) {
        show_finished_look(node(), *this);
        return;
    }
    set_active(node().find_child("panel"), true);
    set_active(node().find_child("object"), false);
}

void Zoom_Touch::on_pointer_down(const lk::PointerEvent&) {
    // The backdrop of the view is a still of the screen as it is now.
    if (Global && Global->MyScreenShot) Global->MyScreenShot->Capture();
}

void Zoom_Touch::on_pointer_enter(const lk::PointerEvent&) {
    if (!Global::menu_open) set_cursor(1);
}

void Zoom_Touch::on_pointer_exit(const lk::PointerEvent&) {
    if (!Global::menu_open) set_cursor(0);
}

bool Zoom_Touch::end_conditions_hold() const {
    if (zoom_end_conditions.empty() || zoom_end_conditions == "0") return false;
    return Global && Global->conditions_checker(zoom_end_conditions);
}

void Zoom_Touch::condition_fun() {
    solved_zoom = false;
    if (!end_conditions_hold()) return;
    solved_zoom = true;
    collider_off();
}

bool Zoom_Touch::takes_tap() const {
    if (Global::menu_open || !Global || !Global::mouse_enabled) return false;
    if (Global::code_arr[zoom_num] || !name_has_number_) return false;
    if (!child_of(Global->zoom_container.get(), "zoom" + std::to_string(zoom_num))) return false;
    // The release marks its clues seen before it tests the end conditions: test them the same way,
    // then put the flags back as they were.
    const auto seen_before = Global::seen_arr;
    for (std::size_t at = 0; at <= seen_true.size();) {
        std::size_t comma = std::min(seen_true.find(',', at), seen_true.size());
        if (auto n = rooms::parse_number(std::string_view(seen_true).substr(at, comma - at)))
            Global::seen_arr.set(*n);
        at = comma + 1;
    }
    const bool refuses = end_conditions_hold();
    Global::seen_arr = seen_before;
    return !refuses;
}

void Zoom_Touch::on_pointer_up(const lk::PointerEvent&) {
    // Let go in the frame of the press: the capture of the room is taken as this frame ends, so the
    // view opens on the next, over it, rather than over no picture or an older one.
    if (Global && Global->MyScreenShot && Global->MyScreenShot->pending_captures() > 0) {
        invoke("zoom_open_fun", 0);
        return;
    }
    release_fun();
}

void Zoom_Touch::zoom_open_fun() {
    if (node().active_in_hierarchy()) release_fun();
}

void Zoom_Touch::release_fun() {
    if (Global::menu_open || !Global) return;
    Global->SaveGame();
    if (!Global::mouse_enabled || Global::code_arr[zoom_num] || !name_has_number_) return;
    if (!seen_true.empty())
        rooms::set_seen_list(*Global, seen_true, "Zoom_Touch " + node().name() + " seen_true");
    condition_fun();
    if (solved_zoom) return;
    lk::Node* container = Global->zoom_container.get();
    lk::Node* view = child_of(container, "zoom" + std::to_string(zoom_num));
    if (!view) {
        lk::log::warning("Zoom_Touch " + node().name() + ": no view zoom" + std::to_string(zoom_num));
        return;
    }

    Global::current_zoom = zoom_num;
    Global::zoom = true;
    current_zoom_mc = &node();
    Global::current_zoom_mc = &node();
    set_cursor(0);

    lk::Node* canvas = &game::canvas_of(*Global);
    set_active(canvas->find_child("Bg" + std::to_string(Global::current_bg)), false);
    set_active(canvas->find("inventory/left_arw"), false);
    set_active(canvas->find("inventory/right_arw"), false);
    lk::Node* bg = child_of(container, "bg");
    set_active(bg, true);
    if (bg && zoombg_scaleX == 0 && Global::screen_fit != 0) {
        // Worked out once: the backdrop is the capture, scaled to cover the screen as fitted.
        lk::Vec3 s = bg->local_scale();
        float fit = Global::screen_fit, ss = Global::ss_scale;
        zoombg_scaleX = s.x / fit;
        bg->set_local_scale({100 * ss * s.x / fit, 100 * ss * s.y / fit, 100 * ss});
    }
    set_active(child_of(container, "zoom_close"), true);
    view->set_active(true);
    if (auto* cz = container->get<Container_Zoom>()) cz->zoom_book_checker();
}

void Zoom_Touch::hide_show_fun() {
    if (!Global) Global = Global::find(world());
    if (!Global) return;
    game::count_up(::Global::progress_count);
    // The caller saved the solve before this step was counted: a quit now must not lose it.
    Global->SaveGame();
    Global->progress_testing_show();
    lk::Node* container = Global->zoom_container.get();
    set_active(child_of(container, "bg"), false);
    set_active(child_of(container, "zoom_close"), false);
    set_active(child_of(container, "zoom" + std::to_string(Global::current_zoom)), false);
    lk::Node* canvas = &game::canvas_of(*Global);
    set_active(canvas->find_child("Bg" + std::to_string(Global::current_bg)), true);

    lk::Node* mc = current_zoom_mc.get();
    Zoom_Touch* spot = mc ? mc->get<Zoom_Touch>() : nullptr;
    if (!spot) {
        lk::log::warning("hide_show_fun: the hotspot of the solved view is gone");
        return;
    }
    Global->open_eff_fun(*mc);
    spot->collider_off();
    if (lk::Node* panel = mc->find_child("panel")) {
        if (auto* anim = panel->get<lk::Animation>())
            anim->play();
        else
            panel->set_active(false);
    }
    // The delayed steps keep the hotspot solved now: input is back before they run, and another
    // view may have been opened (and become current_zoom_mc) in between.
    lk::Ref<lk::Node> solved(mc);
    if (spot->char_scale != 0)
        world().call_later(
            *this, [this, solved] { play_ending(solved.get()); }, 1.0f);
    world().call_later(
        *this, [this, solved] { show_finished(solved.get()); }, spot->hide_show_time);
    if (spot->quick_object_show) set_active(mc->find_child("object"), true);
}

void Zoom_Touch::hide_show_time_fun() {
    show_finished(current_zoom_mc.get());
}

void Zoom_Touch::show_finished(lk::Node* mc) {
    Zoom_Touch* spot = mc ? mc->get<Zoom_Touch>() : nullptr;
    if (!spot) return;
    show_finished_look(*mc, *spot);
    if (Global) Global->slider_solved_fun();
}

void Zoom_Touch::game_complete_fun() {
    play_ending(current_zoom_mc.get());
}

void Zoom_Touch::play_ending(lk::Node* mc) {
    if (!Global) return;
    Global->Play_Sound("Gameover_snd");
    Zoom_Touch* spot = mc ? mc->get<Zoom_Touch>() : nullptr;
    lk::Node* complete = world().root().find_child("complete");
    if (complete && mc) {
        lk::Vec3 p = complete->local_position();
        complete->set_active(true);
        complete->set_position(mc->position());
        complete->set_local_scale({0, 0, 0});
        // It flies from the hotspot to its place.
        rooms::scale_to(*complete, {100, 100, 100}, 1.0f);
        rooms::move_local_to(*complete, {p.x, p.y, 0}, 1.0f);
    } else {
        lk::log::warning("game_complete_fun: no \"complete\" node or hotspot");
    }
    if (lk::Node* ch = mc ? mc->find_child("char") : nullptr; ch && spot) {
        ch->set_active(true);
        float s = spot->char_scale;
        rooms::scale_to(*ch, {s, s, s}, 0.5f);
    }
    invoke("congrts_page", 2.0f);
}

void Zoom_Touch::congrts_page() {
    if (!Global) return;
    lk::Node& root = world().root();
    set_active(root.find_child("Box"), false);
    set_active(root.find_child("complete"), false);
    set_active(root.find_child("inventory"), false);
    set_active(Global->Left_menu_mc.get(), false);
    set_active(root.find_child("Bg" + std::to_string(Global::current_bg)), false);
    if (Global->package_build)
        Global->game_end();
    else
        set_active(root.find_child("AndroidComplete"), true);
    Global::mouse_enabled = true;
}
