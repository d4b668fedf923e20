// The small parts of the menus, coins and ad pacing that start-up and the frame tick rely on.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/global.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/animation.h"
#include "platform/render/visuals.h"
#include "platform/services/platform.h"
#include "platform/tween/tweens.h"

namespace {
void set_active(lk::Node* n, bool on) {
    if (n) n->set_active(on);
}

void set_text(const lk::Ref<lk::Node>& n, const std::string& text) {
    if (n)
        if (auto* label = n->get<lk::TextLabel>()) label->text = text;
}

// The view the player is looking at: the open zoom view or the shown background.
lk::Node* current_view(lk::Node& root, const lk::Ref<lk::Node>& zoom_container) {
    if ((Global::zoom || Global::inner_open) && zoom_container) return zoom_container.get();
    return root.find_child("Bg" + std::to_string(Global::current_bg));
}

}  // namespace

void Global::ui_popup_open(lk::Node& popup) {
    set_active(current_view(node(), zoom_container), false);
    set_active(Left_menu_mc.get(), false);
    set_active(node().find_child("inventory"), false);
    popup.set_active(true);
}

void Global::ui_popup_close(lk::Node& popup) {
    auto shown = [&](const char* name) {
        lk::Node* n = node().find_child(name);
        return n && n->active_self();
    };
    if (shown("AndroidComplete") || shown("Title") || shown("RV_Popup")) {
        mouse_enabled = true;
    } else {
        set_active(current_view(node(), zoom_container), true);
        mouse_enabled = true;
        set_active(Left_menu_mc.get(), true);
        set_active(node().find_child("inventory"), true);
    }
    popup.set_active(false);
}

void Global::game_pause_status(int status) {
    world().platform().audio().set_paused(status == 0);
}

bool Global::game_paused() const {
    return has_world() && world().platform().audio().paused();
}

void Global::coin_update() {
    set_text(coin_txt, std::to_string(Coins));
    send_host_message("pass_coins", std::to_string(Coins));
    SaveGame();
}

void Global::low_coin_alert() {
    mouse_enabled = false;
    lk::Node* coins = Left_menu_mc ? Left_menu_mc->find_child("Coins") : nullptr;
    if (auto* anim = coins ? coins->get<lk::Animation>() : nullptr) anim->play();
    invoke("mouse_enab_fun", 1.1f);
}

void Global::skip_adfun() {
    Coins -= Skip_need_coins;
    coin_update();
}

void Global::skip_ad_alert_show() {}

void Global::android_coin_update(int coins) {
    Coins = coins;
    set_text(coin_txt, std::to_string(Coins));
    SaveGame();
}

void Global::purchase_checker() {
    if (!Left_menu_mc) return;
    auto unlock = [&](const char* button, bool bought) {
        if (!bought) return;
        if (lk::Node* b = Left_menu_mc->find_child(button)) {
            set_active(b->find_child("coin"), false);
            set_active(b->find_child("i_con"), true);
        }
    };
    unlock("Book", book_activated);
    unlock("Video_Btn", video_activated);
    unlock("Area_Show", area_activated);
}

void Global::game_progress_update() {
    // With no progress steps configured the bar stays empty instead of dividing by zero.
    if (total_progress_count > 0) {
        one_load_val = 100.0f / static_cast<float>(total_progress_count);
        game_progress = std::clamp(one_load_val * static_cast<float>(progress_count) / 100.0f, 0.0f, 1.0f);
    } else {
        one_load_val = 0;
        game_progress = 0;
    }
    lk::Node* loader = Left_menu_mc ? Left_menu_mc->find_child("Loader") : nullptr;
    if (auto* bar = loader ? loader->get<lk::Image>() : nullptr)
        world().tweens().fill(*bar, game_progress, 1.0f);
    std::ostringstream s;
    s << game_progress;
    send_host_message("game_progress", s.str());
}

void Global::gd_first_ad_calling() {
    if (!world().settings().is_web()) return;
    lk::log::debug("gd...playing");
    world().platform().host().gd_ad_fun();
}

void Global::remote_config_request() {
    if (remote_config_hook) remote_config_hook(*this);
}
