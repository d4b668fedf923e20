// The small parts of the ad pacing that start-up relies on.
#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "core/global.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/animation.h"
#include "platform/render/visuals.h"
#include "platform/services/platform.h"
#include "platform/tween/tweens.h"

// Makes the same host call as gd_mid_ad_calling; only the debug text tells the two moments apart.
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

// The null test comes first, so the call is never made through an empty link. One debug line
// covers both a missing link and a link that returned false.
void Global::ShowInterestialAds() {
    if (!ads_link || !ads_link->show_interstitial(*this)) lk::log::debug("ShowInterestialAds: no ad manager");
}

void Global::ShowRewardedAds() {
    if (world().settings().is_web()) {
        // The limit is tested before adding because signed overflow is undefined: 50 becomes 60,
        // while 2147483640 becomes 2147483647.
        Coins = Coins > std::numeric_limits<std::int32_t>::max() - 10
                    ? std::numeric_limits<std::int32_t>::max()
                    : Coins + 10;
        world().platform().host().gd_RV_ad_fun();
    } else if (world().settings().is_android()) {
        // Coins is not touched on this branch. A platform that is neither web nor Android passes
        // through without effect.
        if (!ads_link || !ads_link->show_rewarded(*this)) lk::log::debug("ShowRewardedAds: no ad manager");
    }
}

void Global::remote_config_request() {
    if (ads_link) ads_link->remote_config_request(*this);
}
