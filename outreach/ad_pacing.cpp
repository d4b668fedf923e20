// The moments of play that ask for an ad and are not start-up's or the menus': the completion page and
// the first entry into a marked room. The platform is read at each call.
#include "core/global.h"
#include "platform/core/world.h"

void Global::Complete_Page_ad_calling() {
    if (world().settings().is_web())
        gd_mid_ad_calling();
    else
        ShowInterestialAds();
}

void Global::open_new_bg_ad_fun() {
    if (world().settings().is_android()) {
        if (New_BG_Ita_Enable) ShowInterestialAds();
    } else {
        gd_mid_ad_calling();
    }
}
