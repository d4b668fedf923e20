#pragma once
// What the rooms and items reach in the menus through Global::menu_link.
#include "core/global.h"

namespace menus {

// Whether the `solved`-th solved puzzle brings an ad when one comes every `every` solves.
bool ad_due(int solved, int every);

class MenuCalls : public MenuLink {
public:
    void slider_solved_fun(Global& g) override;
    void walkthrough_fun(Global& g) override;
    void prepare_side_menu(Global& g) override;  // menu_buttons.cpp
};

// The one the menus install.
MenuCalls& menu_calls();

}  // namespace menus
