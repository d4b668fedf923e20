#pragma once
// What core reaches in the ad services through Global::ads_link.
#include "core/layer_links.h"

namespace outreach {

class AdsCalls : public AdsLink {
public:
    bool show_interstitial(Global& g) override;
    bool show_rewarded(Global& g) override;
    void remote_config_request(Global& g) override;
    // The remote table's request (outreach/remote_ad_table.cpp).
    void Get_Ad_Provider(Global& g) override;
    // The more-games tiles (outreach/more_games.cpp).
    void more_game_refresh(Global& g) override;
    void moregames_link(Global& g, int num) override;
};

// The one outreach/ installs.
AdsCalls& ads_calls();

}  // namespace outreach
