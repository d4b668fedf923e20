// Coins for watching a rewarded video, offered again 20 s after each use.
#include "core/global.h"
#include "items/property.h"
#include "menus/solved_counter.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/visuals.h"
#include "platform/tween/tweens.h"

namespace {
// Looked up afresh on each call; null when the menu, the button or its Property is missing.
Property* offer(const lk::Ref<lk::Node>& menu) {
    lk::Node* button = menu ? menu->find_child("Purchase") : nullptr;
    return button ? button->get<Property>() : nullptr;
}

lk::Node* offer_icon(const lk::Ref<lk::Node>& menu) {
    lk::Node* button = menu ? menu->find_child("Purchase") : nullptr;
    return button ? button->find_child("i_con") : nullptr;
}

void fade_icon(lk::World& world, lk::Node* icon, float alpha, float seconds) {
    if (!icon) return;
    // Tweens are killed separately on the node and on its Sprite or Image, so an earlier fade
    // cannot go on changing the alpha set below.
    world.tweens().kill(*icon);
    if (auto* s = icon->get<lk::Sprite>()) {
        world.tweens().kill(*s);
        if (seconds <= 0)
            s->set_alpha(alpha);
        else
            world.tweens().fade(*s, alpha, seconds);
    }
    if (auto* i = icon->get<lk::Image>()) {
        world.tweens().kill(*i);
        if (seconds <= 0)
            i->set_alpha(alpha);
        else
            world.tweens().fade(*i, alpha, seconds);
    }
}
}  // namespace

namespace menus {

void MenuCalls::RV_ad_calling(Global& g) {
    Property* p = offer(g.Left_menu_mc);
    // pro is 1 while the offer is open and 0 while it rests; left_menu_fun reads the same slot.
    if (!p || p->pro != 1) {
        lk::log::debug("Wait..");
        return;
    }
    // Closed before the ad is requested, so a repeated call during the wait stops at the check
    // above.
    p->pro = 0;
    fade_icon(g.world(), offer_icon(g.Left_menu_mc), 0.2f, 0);
    g.ShowRewardedAds();
    g.coin_update();
    g.invoke("RV_Popup_Close", 0);
    g.invoke("purchase_btn_enable", 20);
}

void MenuCalls::purchase_btn_enable(Global& g) {
    // The offer reopens at once, while the icon takes another half second to return to full alpha.
    if (Property* p = offer(g.Left_menu_mc)) p->pro = 1;
    fade_icon(g.world(), offer_icon(g.Left_menu_mc), 1, 0.5f);
}

}  // namespace menus
