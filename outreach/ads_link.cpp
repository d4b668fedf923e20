/*
 * Forwards core's show requests to the scene's ad manager and answers whether a manager was found,
 * so true does not mean that an ad appeared.
 */
#include "outreach/ads_link.h"

#include "core/game_util.h"
#include "core/global.h"
#include "outreach/more_games.h"
#include "outreach/nimbus_ads.h"
#include "platform/core/world.h"

namespace outreach {

namespace {
// The scene's ad manager: Global's NimbusAds field, else the first active one.
::NimbusAds* ad_manager(Global& g) {
    return g.has_world() ? game::held_or_first_active(g.world(), g.NimbusAds) : nullptr;
}
}  // namespace

bool AdsCalls::show_interstitial(Global& g) {
    ::NimbusAds* ads = ad_manager(g);
    if (ads) ads->ShowInterestialAds();
    return ads != nullptr;
}

bool AdsCalls::show_rewarded(Global& g) {
    ::NimbusAds* ads = ad_manager(g);
    if (ads) ads->ShowRewardedAds();
    return ads != nullptr;
}

void AdsCalls::remote_config_request(Global& g) {
    // Must come before the table request, so that the defaults cannot overwrite links the table
    // brings.
    more_games::apply_link_settings(g.world().settings());
    g.Get_Ad_Provider();
}

AdsCalls& ads_calls() {
    static AdsCalls calls;
    return calls;
}

}  // namespace outreach
