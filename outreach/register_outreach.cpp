/*
 * Ties outreach to the rest of the game at start-up: it registers the component classes under the
 * names scenes use, points Global at the table of ad calls and adds Global's outreach fields and
 * operations to its reflection. The reset hook restores that pointer whenever class-wide state is
 * reset.
 */
#include "outreach/register_outreach.h"

#include "core/global.h"
#include "outreach/ads_link.h"
#include "outreach/emp_script.h"
#include "outreach/my_one.h"
#include "outreach/my_screenshot.h"
#include "outreach/nimbus_ads.h"
#include "outreach/popup_view.h"
#include "platform/core/class_state.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

void register_outreach_components() {
    lk::on_class_state_reset("outreach", [] { reset_outreach_class_state(); });
    auto& reg = lk::Registry::instance();
    reg.add<MyScreenShot>("MyScreenShot");
    reg.add<NimbusAds>("NimbusAds");
    reg.add<EMP_Script>("EMP_Script");
    reg.add<MyOne>("MyOne");
    reg.add<PopupView>("PopupView");
    // Set here as well as in the reset hook, so that the link is in place before a reset has ever
    // run.
    Global::ads_link = &outreach::ads_calls();
    // The names are text matched at run time: remote_table::apply schedules "ShowInterestialAds"
    // by this string, so a renamed operation needs its callers changed too.
    Global::reflect_more([](lk::Reflector<Global>& r) {
        r.field("MyScreenShot", &Global::MyScreenShot);
        r.field("NimbusAds", &Global::NimbusAds);
        // Defined with start-up, the menus and the ad pacing; scene buttons and scheduled calls (the
        // remote table's among them) may name them.
        r.op("ShowInterestialAds", &Global::ShowInterestialAds);
        r.op("ShowRewardedAds", &Global::ShowRewardedAds);
        r.op("gd_mid_ad_calling", &Global::gd_mid_ad_calling);
        r.op("Complete_Page_ad_calling", &Global::Complete_Page_ad_calling);
        r.op("open_new_bg_ad_fun", &Global::open_new_bg_ad_fun);
        r.op("Get_Ad_Provider", &Global::Get_Ad_Provider);
        r.op("more_game_refresh", &Global::more_game_refresh);
        r.op("moregames_link", &Global::moregames_link);
    });
}

void reset_outreach_class_state() {
    Global::ads_link = &outreach::ads_calls();
}
