#pragma once
// What core asks of the layers above it. Core may not include them, so each is a small interface
// declared here and implemented by the layer that owns the answer: that layer's register function
// installs it on Global and its class-state reset puts its own back (over any stand-in a test left).
// While none is installed (a program that registers core alone) core does without. Each Global
// operation whose work is in a higher layer is defined in core (core/global_links.cpp) as a call
// through the link's method of the same name, so no code in core links against a layer above it.
#include <string>

class Global;
namespace lk {
class Node;
}

// The side menu, the video offer and the solved-puzzle counter (menus/).
struct MenuLink {
    virtual ~MenuLink() = default;
    virtual void slider_solved_fun(Global& global) = 0;
    virtual void walkthrough_fun(Global& global) = 0;
    // Shows only the side-menu buttons that lead somewhere here; run at the end of start-up and
    // whenever the store links change.
    virtual void prepare_side_menu(Global&) {}
    virtual void left_menu_fun(Global& global, lk::Node& click_mc) = 0;
    virtual void link_open(Global& global, const std::string& link) = 0;
    virtual void RV_ad_calling(Global& global) = 0;
    virtual void purchase_btn_enable(Global& global) = 0;
};

// The ad manager and the remote table (outreach/).
struct AdsLink {
    virtual ~AdsLink() = default;
    // Asks the scene's ad manager for an interstitial / a rewarded video; false when it has none.
    virtual bool show_interstitial(Global& global) = 0;
    virtual bool show_rewarded(Global& global) = 0;
    // The last step of start-up: the build's store links, then the remote ad table.
    virtual void remote_config_request(Global& global) = 0;
    virtual void Get_Ad_Provider(Global& global) = 0;
    virtual void more_game_refresh(Global& global) = 0;
    virtual void moregames_link(Global& global, int num) = 0;
};

// The inventory bar (items/).
struct InventoryLink {
    virtual ~InventoryLink() = default;
    // Drops the bar's box at `position`; false when the scene has no bar.
    virtual bool remove_box(Global& global, int position) = 0;
    virtual void down_arw_fun(Global& global) = 0;
    virtual void up_arw_fun(Global& global) = 0;
};
