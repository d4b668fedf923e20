/*
 * Enters two service components in the shared registry by class name, adds their fields and five
 * ad operations to what Global offers by name, and hands the class-state reset a hook that puts
 * both classes' static state back.
 */
#include "services/register_services.h"

#include "core/global.h"
#include "platform/core/class_state.h"
#include "platform/core/registry.h"
#include "services/my_screenshot.h"
#include "services/nimbus_ads.h"

void register_services_components() {
    lk::on_class_state_reset("services", [] { reset_services_class_state(); });
    auto& reg = lk::Registry::instance();
    reg.add<MyScreenShot>("MyScreenShot");
    reg.add<NimbusAds>("NimbusAds");
    // The strings are the lookup names: a method can be renamed in C++ without upsetting callers
    // by name as long as its string stays.
    Global::reflect_more([](lk::Reflector<Global>& r) {
        r.field("MyScreenShot", &Global::MyScreenShot);
        r.field("NimbusAds", &Global::NimbusAds);
        // Defined with start-up and the menus; called by name by the remote table and the host.
        r.op("ShowInterestialAds", &Global::ShowInterestialAds);
        r.op("ShowRewardedAds", &Global::ShowRewardedAds);
        r.op("gd_mid_ad_calling", &Global::gd_mid_ad_calling);
        r.op("Complete_Page_ad_calling", &Global::Complete_Page_ad_calling);
        r.op("open_new_bg_ad_fun", &Global::open_new_bg_ad_fun);
    });
}

void reset_services_class_state() {
    MyScreenShot::reset_class_state();
    NimbusAds::reset_class_state();
}
