// Which side-menu buttons a player sees: a button is shown only where pressing it leads somewhere (a
// page a player can open, a panel with such a page, the host page, coins that can be earned). A button
// that would open nothing or a stand-in address is left out rather than shown dead.
#include <algorithm>
#include <functional>
#include <vector>

#include "core/game_util.h"
#include "core/global.h"
#include "core/page_address.h"
#include "menus/developer_page.h"
#include "menus/solved_counter.h"
#include "outreach/more_games.h"
#include "platform/core/world.h"
#include "platform/services/platform.h"

namespace {

// The menu's column from the top; buttons that share a slot take turns in one place.
constexpr const char* kSlots[][2] = {{"Area_Show", "Book"},   {"Video_Btn", nullptr}, {"Purchase", nullptr},
                                     {"More_Games", nullptr}, {"Android", "Home"},    {"Sound", nullptr}};

// The shown buttons take the column's places from the top so no gap stands where a button is left
// out; the hidden ones take the places below, so the column keeps its places when this runs again.
void close_up_column(lk::Node* menu) {
    struct Slot {
        lk::Node* nodes[2];
        bool shown;
    };
    std::vector<Slot> slots;
    std::vector<float> places;
    for (const auto& names : kSlots) {
        Slot s{{game::child_of(menu, names[0]), names[1] ? game::child_of(menu, names[1]) : nullptr}, false};
        if (!s.nodes[0] && !s.nodes[1]) continue;
        for (lk::Node* n : s.nodes)
            if (n && n->active_self()) s.shown = true;
        places.push_back((s.nodes[0] ? s.nodes[0] : s.nodes[1])->local_position().y);
        slots.push_back(s);
    }
    std::sort(places.begin(), places.end(), std::greater<>());
    std::stable_partition(slots.begin(), slots.end(), [](const Slot& s) { return s.shown; });
    for (std::size_t i = 0; i < slots.size(); ++i)
        for (lk::Node* n : slots[i].nodes)
            if (n) {
                lk::Vec3 p = n->local_position();
                p.y = places[i];
                n->set_local_position(p);
            }
}

}  // namespace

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
    close_up_column(g.Left_menu_mc.get());
}

}  // namespace menus
