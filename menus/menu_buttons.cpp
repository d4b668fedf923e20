// Which side-menu buttons a player sees: a button is shown only where pressing it leads somewhere (a
// page a player can open, a panel with such a page, the host page, coins that can be earned). A button
// that would open nothing or a stand-in address is left out rather than shown dead.
#include "core/game_util.h"
#include "core/global.h"
#include "core/page_address.h"
#include "menus/developer_page.h"
#include "menus/solved_counter.h"
#include "outreach/more_games.h"
#include "platform/core/world.h"
#include "platform/services/platform.h"

namespace menus {

void MenuCalls::prepare_side_menu(Global& g) {
    const auto& s = g.world().settings();
    const bool host = g.package_build;
    const bool panel = more_games::worth_offering(s) && g.node().find_child("More_Games");
    auto show = [&](const char* name, bool on) {
        game::set_active(game::child_of(g.Left_menu_mc.get(), name), on);
    };

    show("Purchase", game::videos_pay_coins(g));
    if (!host) {
        show("Video_Btn",
             game::leads_somewhere(s.is_android() ? video_watch_page(s, g.youtube) : g.walkthrough));
        show("More_Games", s.is_android() ? panel : game::leads_somewhere(g.more_games));
    }
    // Start-up shows the store button only off the phone and the host page.
    if (!host && !s.is_android())
        show("Android", s.is_web() ? panel
                                   : game::leads_somewhere(menus::developer_page(
                                         s, g.world().platform().device().application_id(), g.android)));
    // A tile of a stand-in link would open a page no player should meet.
    for (std::size_t k = 0; k < g.android_promotion_arr.size() && k < 6; ++k)
        game::set_active(g.android_promotion_arr[k].get(),
                         game::leads_somewhere(more_games::tile_link(s, static_cast<int>(k) + 1)));
}

}  // namespace menus
