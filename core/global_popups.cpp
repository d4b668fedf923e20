// Popups over the play screen, the back key, and the host's pause switch.
#include <algorithm>
#include <cmath>

#include "core/game_util.h"
#include "core/global.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/visuals.h"
#include "platform/services/platform.h"

namespace {
using game::set_active;

// Shown, and not the popup being closed.
bool shown_besides(lk::Node& root, const char* name, const lk::Node& closing) {
    lk::Node* n = root.find_child(name);
    return n && n != &closing && n->active_self();
}

// Four design screens across, so no press beside a letterboxed or scaled screen gets past.
constexpr float kShieldWidth = 6400;
constexpr float kShieldHeight = 2880;

// A popup takes every press on the screen: one with no collider that covers the screen gets one, drawn
// (and so pressed) at the popup's own sorting order, beneath the popup's buttons.
// The lowest drawing order below `n` (its own visual excluded); `fallback` when nothing below draws.
int lowest_order_below(const lk::Node& n, int fallback) {
    int found = fallback;
    bool any = false;
    for (auto& child : n.children()) {
        const lk::Node& c = *child;
        int own = c.get<lk::Sprite>()      ? c.get<lk::Sprite>()->order
                  : c.get<lk::Image>()     ? c.get<lk::Image>()->order
                  : c.get<lk::TextLabel>() ? c.get<lk::TextLabel>()->order
                                           : lowest_order_below(c, fallback);
        if (!any || own < found) found = own;
        any = true;
    }
    return found;
}

void shield(lk::Node& popup) {
    // A popup drawn only by its children takes presses at the order of the lowest of them, above
    // whatever it covers; an invisible image carries that order.
    if (!popup.get<lk::Sprite>() && !popup.get<lk::Image>() && !popup.get<lk::TextLabel>()) {
        auto& order = popup.add<lk::Image>();
        order.size = {0, 0};
        order.color.a = 0;
        order.order = lowest_order_below(popup, lk::sorting_order_of(popup));
    }
    lk::Vec3 s = popup.lossy_scale();
    lk::Vec3 root = popup.parent() ? popup.parent()->lossy_scale() : lk::Vec3{1, 1, 1};
    if (s.x == 0 || s.y == 0) return;
    lk::Vec2 size{kShieldWidth * std::abs(root.x / s.x), kShieldHeight * std::abs(root.y / s.y)};
    for (auto& c : popup.components())
        if (auto* box = dynamic_cast<lk::BoxCollider*>(c.get());
            box && box->size().x >= size.x && box->size().y >= size.y)
            return;
    popup.add<lk::BoxCollider>().set_size(size);
}
}  // namespace

lk::Node* Global::current_view_mc() {
    // An inner view opened from the inventory shows in the zoom container too.
    if ((zoom || inner_open) && zoom_container) return zoom_container.get();
    return node().find_child("Bg" + std::to_string(current_bg));
}

void Global::ui_popup_open(lk::Node& popup) {
    set_active(current_view_mc(), false);
    ui_popup_open_over_view(popup);
}

void Global::ui_popup_open_over_view(lk::Node& popup) {
    set_active(Left_menu_mc.get(), false);
    set_active(node().find_child("inventory"), false);
    shield(popup);
    popup.set_active(true);
    auto it =
        std::find_if(open_popups.begin(), open_popups.end(), [&](auto& p) { return p.get() == &popup; });
    if (it != open_popups.end()) open_popups.erase(it);
    open_popups.push_back(&popup);
}

bool Global::popup_shown() {
    return std::any_of(open_popups.begin(), open_popups.end(), [](auto& p) { return p && p->active_self(); });
}

void Global::ui_popup_close(lk::Node& popup) {
    std::erase_if(open_popups, [&](auto& p) { return !p || p.get() == &popup || !p->active_self(); });
    // Pages that keep the play screen hidden under them, and popups still open over it.
    lk::Node& root = node();
    bool covered = shown_besides(root, "AndroidComplete", popup) || shown_besides(root, "Title", popup) ||
                   shown_besides(root, "RV_Popup", popup) || !open_popups.empty();
    mouse_enabled = true;
    if (!covered) {
        set_active(current_view_mc(), true);
        set_active(Left_menu_mc.get(), true);
        set_active(node().find_child("inventory"), true);
    }
    popup.set_active(false);
}

void Global::back_key_fun() {
    // The back key closes the popup on top, as players expect, and otherwise asks to leave.
    std::erase_if(open_popups, [](auto& p) { return !p || !p->active_self(); });
    if (!open_popups.empty()) {
        lk::Ref<lk::Node> top = open_popups.back();
        ui_popup_close(*top);
        return;
    }
    if (lk::Node* exit = node().find_child("Exit")) ui_popup_open(*exit);
}

void Global::game_pause_status(int status) {
    world().platform().audio().set_paused(status == 0);
}

bool Global::game_paused() const {
    return has_world() && world().platform().audio().paused();
}

void Global::RV_Popup_Close() {
    if (lk::Node* popup = node().find_child("RV_Popup")) ui_popup_close(*popup);
}

// The exit popup's yes.
void Global::exit_function() {
    world().platform().device().quit();
}
