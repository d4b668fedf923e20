// The Global operations whose work is in a layer above core: each goes through that layer's link
// (core/layer_links.h) and does nothing, with a debug line, while none is installed.
#include <string>

#include "core/global.h"
#include "platform/log/log.h"

namespace {
// Both arguments only build the debug text, for example "link_open: no menus here".
void no_link(const char* op, const char* layer) {
    lk::log::debug(std::string(op) + ": no " + layer + " here");
}
}  // namespace

// The link is a class-wide pointer read at each call, so a layer may be installed or taken away
// between calls. Passing *this gives the layer the instance whose scene references it works on.
void Global::left_menu_fun(lk::Node& click_mc) {
    if (menu_link)
        menu_link->left_menu_fun(*this, click_mc);
    else
        no_link("left_menu_fun", "menus");
}

void Global::link_open(const std::string& link) {
    if (menu_link)
        menu_link->link_open(*this, link);
    else
        no_link("link_open", "menus");
}

void Global::RV_ad_calling() {
    if (menu_link)
        menu_link->RV_ad_calling(*this);
    else
        no_link("RV_ad_calling", "menus");
}

void Global::purchase_btn_enable() {
    if (menu_link)
        menu_link->purchase_btn_enable(*this);
    else
        no_link("purchase_btn_enable", "menus");
}

// Silent without a menu layer, unlike the operations above: the solved puzzle then has no effect
// here, and the calling room or item carries on.
void Global::slider_solved_fun() {
    if (menu_link) menu_link->slider_solved_fun(*this);
}

void Global::walkthrough_fun() {
    if (menu_link) menu_link->walkthrough_fun(*this);
}

// Also silent when no ad layer is installed; no request is started and nothing is kept to retry
// later.
void Global::remote_config_request() {
    if (ads_link) ads_link->remote_config_request(*this);
}

void Global::Get_Ad_Provider() {
    if (ads_link)
        ads_link->Get_Ad_Provider(*this);
    else
        no_link("Get_Ad_Provider", "ad services");
}

void Global::more_game_refresh() {
    if (ads_link)
        ads_link->more_game_refresh(*this);
    else
        no_link("more_game_refresh", "ad services");
}

// num is forwarded as given, with no range applied at this level.
void Global::moregames_link(int num) {
    if (ads_link)
        ads_link->moregames_link(*this, num);
    else
        no_link("moregames_link", "ad services");
}

// Scrolling has no fallback in core, whereas remove_item_at, which uses the same link, can drop a
// box by itself when the link does not.
void Global::down_arw_fun() {
    if (inventory_link)
        inventory_link->down_arw_fun(*this);
    else
        no_link("down_arw_fun", "inventory bar");
}

void Global::up_arw_fun() {
    if (inventory_link)
        inventory_link->up_arw_fun(*this);
    else
        no_link("up_arw_fun", "inventory bar");
}
