// Ad pacing: which moments of play ask for an ad, and whether the host page or the ad manager
// (through ads_link) serves it. The platform is read at each call.
#include <cstdint>
#include <limits>

#include "core/global.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/services/platform.h"

void Global::gd_first_ad_calling() {
    if (!world().settings().is_web()) return;
    lk::log::debug("gd...playing");
    world().platform().host().gd_ad_fun();
}

void Global::gd_mid_ad_calling() {
    if (!world().settings().is_web()) return;
    lk::log::debug("gd..mid....playing");
    world().platform().host().gd_ad_fun();
}

void Global::ShowInterestialAds() {
    if (!ads_link || !ads_link->show_interstitial(*this)) lk::log::debug("ShowInterestialAds: no ad manager");
}

void Global::ShowRewardedAds() {
    if (world().settings().is_web()) {
        Coins = Coins > std::numeric_limits<std::int32_t>::max() - 10
                    ? std::numeric_limits<std::int32_t>::max()
                    : Coins + 10;
        world().platform().host().gd_RV_ad_fun();
    } else if (world().settings().is_android()) {
        if (!ads_link || !ads_link->show_rewarded(*this)) lk::log::debug("ShowRewardedAds: no ad manager");
    }
}

// The completion page and the first entry into a marked room.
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
