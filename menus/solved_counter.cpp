// The solved-puzzle counter that paces interstitials, and the walkthrough request of a click action.
#include "menus/solved_counter.h"

#include <limits>

#include "core/global.h"
#include "platform/core/world.h"
#include "rooms/url_opener.h"

namespace menus {

bool ad_due(int solved, int every) {
    // A negative count acts like its size; 0 never asks.
    return every != 0 && solved % every == 0;
}

void MenuCalls::slider_solved_fun(Global& g) {
    if (Global::slider_solve_cnt < std::numeric_limits<std::int32_t>::max()) ++Global::slider_solve_cnt;
    bool web = g.world().settings().is_web();
    int every = web ? Global::web_ad_slider_cnt : Global::android_ad_slider_cnt;
    if (!ad_due(Global::slider_solve_cnt, every)) return;
    if (web)
        g.gd_mid_ad_calling();
    else
        g.ShowInterestialAds();
}

void MenuCalls::walkthrough_fun(Global& g) {
    if (g.package_build)
        g.send_host_message("YouTube", g.youtube);
    else
        rooms::open_address(g.world(), g.walkthrough);
}

MenuCalls& menu_calls() {
    static MenuCalls calls;
    return calls;
}

}  // namespace menus
