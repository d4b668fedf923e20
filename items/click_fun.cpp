/*
 * Turns a press and release on a button into one action, picked by the node's name or passed to
 * the number lock on its parent. The buttons share one guard: a press sets clk_enable to 1 and
 * armed_by_ to the pressed button, and only that button's release acts. The release closes
 * mouse_enabled, performs the action, saves, and leaves the guard up until clk_enab_fun lowers it
 * 0.2 seconds later. A press that cannot finish is undone by disarm; only the bar's arrows may be
 * pressed again during their pause.
 */
#include "items/click_fun.h"

#include "core/game_util.h"
#include "core/global.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/services/platform.h"
#include "rooms/number_lock_link.h"
#include "rooms/scene_util.h"
#include "rooms/url_opener.h"
#include "rooms/view_tweens.h"

using rooms::child_of;
using rooms::set_active;

void Click_fun::reflect(lk::Reflector<Click_fun>& r) {
    r.field("website_url", &Click_fun::website_url);
    r.op("clk_enab_fun", &Click_fun::clk_enab_fun);
}

void Click_fun::reset_class_state() {
    Global = nullptr;
    clk_enable = 0;
    armed_by_ = nullptr;
    arrow_cooling_ = false;
}

void Click_fun::on_start() {
    Global = Global::find(world());
}

// Judged by the parent, not by the name: a button placed under a node with a number lock belongs
// to that lock.
bool Click_fun::lock_button() const {
    return rooms::number_lock_on(node().parent()) != nullptr;
}

void Click_fun::clk_enab_fun() {
    reset_scheduled_ = false;
    arrow_cooling_ = false;
    if (armed_by_) return;  // a bar arrow's press during the pause: its release ends it
    clk_enable = 0;
}

bool Click_fun::bar_arrow() const {
    const std::string& name = node().name();
    return name == "ipanel_down" || name == "ipanel_up";
}

bool Click_fun::takes_this_tap() const {
    // After a tap on the bar's arrows the pause is theirs alone: the next tap scrolls on.
    return takes_tap() || (bar_arrow() && arrow_cooling_ && !armed_by_ && !Global::menu_open);
}

// Does nothing unless this button holds the press, so hiding one button cannot cancel another's.
// The scale goes back only if the press had changed it.
void Click_fun::disarm() {
    if (clk_enable != 1 || armed_by_ != this) return;
    clk_enable = 0;
    armed_by_ = nullptr;
    if (animated_press_) rooms::scale_to(node(), temp_scale, 0.1f);
    animated_press_ = false;
}

// A hidden button never hears its release.
void Click_fun::on_disable() {
    disarm();
}

// Its scheduled guard reset dies with it.
void Click_fun::on_destroy() {
    // Otherwise the guard would stay at 1 with no call left to lower it, and takes_tap would go on
    // refusing taps.
    if (reset_scheduled_) clk_enable = 0;
    disarm();
}

// clk_enable covers a button's press and the pause after it; mouse_enabled is the wider input
// gate, which a pickup closes too.
bool Click_fun::takes_tap() {
    return !Global::menu_open && clk_enable == 0 && Global::mouse_enabled;
}

void Click_fun::on_pointer_down(const lk::PointerEvent&) {
    // The glow answers even a tap that is refused below; the release puts it out either way.
    set_active(node().find_child("glow"), true);
    if (!takes_this_tap()) return;
    if (!Global) Global = Global::find(world());
    // Taken before the press shrinks the node, since the release and disarm go back to this size.
    temp_scale = node().local_scale();
    animated_press_ = false;
    if (lock_button()) {
        clk_enable = 1;
        armed_by_ = this;
        return;
    }
    const std::string& name = node().name();
    // With a number lock's view open, skip acts on the press. The guard is still taken, and as
    // perform has no branch for this name, the release adds no second action.
    if (name == "skip" && Global) {
        lk::Node* view =
            child_of(Global->zoom_container.get(), "zoom" + std::to_string(Global::current_zoom));
        if (NumberLockLink* lock =
                view && view->active_in_hierarchy() ? rooms::number_lock_on(view) : nullptr) {
            clk_enable = 1;
            armed_by_ = this;
            lock->skip_fun();
            return;
        }
    }
    clk_enable = 1;
    armed_by_ = this;
    animated_press_ = true;
    if (name == "ipanel_down" || name == "ipanel_up") {
        rooms::scale_to(node(), {0.8f, 0.8f, 1}, 0.1f);
    } else if (name == "home_btn") {
        rooms::stop_tweens(node());
        node().set_local_scale({0.6f, 0.6f, 1});
    } else {
        // Nine tenths of its own size: 0.5 becomes 0.45. The arrows and home_btn use fixed sizes
        // instead, which the release can restore without temp_scale.
        rooms::scale_to(node(), {temp_scale.x * 0.9f, temp_scale.y * 0.9f, temp_scale.z}, 0.1f);
    }
}

void Click_fun::on_pointer_up(const lk::PointerEvent&) {
    const std::string& name = node().name();
    set_active(node().find_child("glow"), false);
    // Done before the checks below, so these buttons return to their resting size even when the
    // press was refused.
    if (name == "ipanel_down" || name == "ipanel_up") {
        rooms::stop_tweens(node());
        node().set_local_scale({1, 1, 1});
    } else if (name == "home_btn") {
        rooms::stop_tweens(node());
        node().set_local_scale({0.7f, 0.7f, 1});
    }
    // The gate may have closed since the press, and the press is then dropped. An arrow tapped
    // again in its own pause is let through, although mouse_enabled is still false.
    if (clk_enable != 1 || !(Global::mouse_enabled || (bar_arrow() && arrow_cooling_)) || armed_by_ != this ||
        !Global) {
        disarm();
        return;
    }
    // Only the holder is cleared. clk_enable stays 1, so other buttons refuse taps until
    // clk_enab_fun runs.
    armed_by_ = nullptr;
    animated_press_ = false;
    Global::mouse_enabled = false;
    bool lock = lock_button();
    if (!lock && name != "ipanel_down" && name != "ipanel_up" && name != "home_btn")
        rooms::scale_to(node(), temp_scale, 0.1f);
    if (lock) {
        if (NumberLockLink* l = rooms::number_lock_on(node().parent())) l->click_fun(node());
    } else {
        perform(name);
    }
    // Scheduled on Global, so the input gate reopens even if this button is destroyed in the
    // meantime.
    Global->invoke("mouse_enab_fun", 0.2f);
    invoke("clk_enab_fun", 0.2f);
    reset_scheduled_ = true;
    arrow_cooling_ = bar_arrow();
    // Comes after the action, so that the save holds what it changed.
    Global->SaveGame();
}

void Click_fun::perform(const std::string& name) {
    if (name == "ipanel_down" || name == "ipanel_up") {
        node().set_local_scale({1, 1, 1});
        Global->Play_Sound("Clk_snd");
        if (name == "ipanel_down")
            Global->down_arw_fun();
        else
            Global->up_arw_fun();
    } else if (name == "zoom_close") {
        Global->Play_Sound("Clk_snd");
        close_view();
    } else if (name == "share") {
        Global->Play_Sound("Clk_snd");
    } else if (name == "Web_logo") {
        // With no site in the settings there is nothing to open (open_address says so).
        std::string site = Global::website_name.empty() ? "" : "https://" + Global::website_name;
        // An address set on the button itself wins over the site from the settings.
        rooms::open_address(world(), website_url.empty() ? site : website_url);
    } else if (name == "Android_link") {
        rooms::open_address(world(), Global->android);
    } else if (name == "Walkthrough") {
        if (Global->package_build) Global->walkthrough_fun();
    } else if (name == "sound") {
        auto& audio = world().platform().audio();
        lk::Node* off = node().find_child("off");
        // Without an "off" mark the switch follows the audio itself.
        bool is_off = off ? off->active_self() : audio.paused();
        // Flips the state: with the "off" mark showing, is_off is true, so the audio resumes and
        // the mark is hidden.
        audio.set_paused(!is_off);
        set_active(off, !is_off);
    }
}

// Goes back one level per tap: an inner view opened over a zoomed one closes to that zoom, and the
// next tap closes the zoom to the room.
void Click_fun::close_view() {
    lk::Node* container = Global->zoom_container.get();
    lk::Node* canvas = &game::canvas_of(*Global);
    lk::Node* room = canvas->find_child("Bg" + std::to_string(Global::current_bg));
    if (Global::inner_open) {
        // The zoomed view underneath still needs bg and zoom_close, so they are hidden only when
        // the inner view was opened straight from the room.
        if (Global::zoom) {
            set_active(child_of(container, "zoom" + std::to_string(Global::current_zoom)), true);
        } else {
            set_active(room, true);
            set_active(child_of(container, "bg"), false);
            set_active(child_of(container, "zoom_close"), false);
        }
        set_active(Global::current_inner_box.get(), true);
        set_active(child_of(container, "ibg"), false);
        set_active(child_of(container, "inner" + std::to_string(Global::current_inner_num)), false);
        Global::inner_open = false;
    } else {
        Global::zoom = false;
        set_active(room, true);
        set_active(child_of(container, "bg"), false);
        set_active(child_of(container, "zoom_close"), false);
        set_active(child_of(container, "zoom" + std::to_string(Global::current_zoom)), false);
    }
    set_active(child_of(container, "ibg"), false);
}
