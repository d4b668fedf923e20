#pragma once
// What core, the rooms and the items reach in the menus through Global::menu_link.
#include "core/global.h"

namespace menus {

// Whether the `solved`-th solved puzzle brings an ad when one comes every `every` solves.
bool ad_due(int solved, int every);

class MenuCalls : public MenuLink {
public:
    void slider_solved_fun(Global& g) override;
    void walkthrough_fun(Global& g) override;
    void prepare_side_menu(Global& g) override;  // menu_buttons.cpp
    // The side menu (menus/side_menu.cpp).
    void left_menu_fun(Global& g, lk::Node& click_mc) override;
    void link_open(Global& g, const std::string& link) override;
    // The video offer (menus/video_offer.cpp).
    void RV_ad_calling(Global& g) override;
    void purchase_btn_enable(Global& g) override;
};

// The one the menus install.
MenuCalls& menu_calls();

}  // namespace menus
