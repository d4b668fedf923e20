// The coin purse, the progress bar, and the paid helps' look in the side menu.
#include <algorithm>

#include "core/game_util.h"
#include "core/global.h"
#include "platform/core/number_text.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/animation.h"
#include "platform/render/visuals.h"
#include "platform/tween/tweens.h"

namespace {
using game::set_active;

void set_text(const lk::Ref<lk::Node>& n, const std::string& text) {
    if (n)
        if (auto* label = n->get<lk::TextLabel>()) label->text = text;
}
}  // namespace

void Global::coin_update() {
    set_text(coin_txt, std::to_string(Coins));
    send_host_message("pass_coins", std::to_string(Coins));
    SaveGame();
}

void Global::android_coin_update(int coins) {
    if (coins < 0) {
        lk::log::warning("android_coin_update: refused a negative purse " + std::to_string(coins));
        return;
    }
    Coins = coins;
    set_text(coin_txt, std::to_string(Coins));
    SaveGame();
}

bool Global::coin_pay(int price) {
    // A negative price would be a gift; the purse never goes below 0.
    if (price < 0) {
        lk::log::warning("coin_pay: refused the price " + std::to_string(price));
        return false;
    }
    if (Coins < price) {
        low_coin_alert();
        return false;
    }
    Coins -= price;
    return true;
}

void Global::low_coin_alert() {
    lk::Node* coins = Left_menu_mc ? Left_menu_mc->find_child("Coins") : nullptr;
    if (auto* anim = coins ? coins->get<lk::Animation>() : nullptr) anim->play();
    // Where no video pays, a shaking purse would leave the player guessing: the page says why and
    // what to do instead, and takes the next press at once.
    if (!game::videos_pay_coins(*this))
        if (lk::Node* why = node().find_child("No_Coins")) {
            ui_popup_open_over_view(*why);
            return;
        }
    mouse_enabled = false;
    invoke("mouse_enab_fun", 1.1f);
}

void Global::skip_adfun() {
    if (!coin_pay(Skip_need_coins)) return;
    coin_update();
}

void Global::skip_ad_alert_show() {}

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
    send_host_message("game_progress", lk::number_text(game_progress));
}
