/*
 * Checks what each ad moment leads to on android, web and desktop: an interstitial from the ad
 * manager, a call to the host page, coins, or nothing. Each case builds a fresh scene for its
 * platform, calls one Global method by its registered name, lets a little time run and compares
 * all three traces. The calls made during start-up are dropped first, so they can't be mistaken
 * for the moment's own.
 */
#include <gtest/gtest.h>

#include "outreach_fixture.h"

using lk::AdFormat;
using lk::PlatformId;
using outreach_test::OutreachFixture;

namespace {

struct AdPacing : OutreachFixture {
    void start(PlatformId id) {
        restart();
        settings.platform = id;
        make_scene();
        go_live();
        run_for(0.2f);
        new_calls();
        platform->host_.calls.clear();
    }
    int interstitials_shown() { return ads().count("show", AdFormat::interstitial); }
};

TEST_F(AdPacing, EachMomentGoesWherePlatformSends) {
    struct Case {
        PlatformId platform;
        const char* op;
        bool new_bg_enabled;
        int interstitials;
        std::vector<std::string> host;
        int coins;
    };
    // For example, ShowRewardedAds pays 10 coins on android and web but 0 on desktop, and only the
    // web row also expects gd_RV_ad_fun. The two android open_new_bg_ad_fun rows differ only in
    // the flag, which takes the interstitial count from 1 to 0.
    const Case cases[] = {
        {PlatformId::android, "ShowRewardedAds", true, 0, {}, 10},
        {PlatformId::web, "ShowRewardedAds", true, 0, {"gd_RV_ad_fun"}, 10},
        {PlatformId::desktop, "ShowRewardedAds", true, 0, {}, 0},
        {PlatformId::android, "Complete_Page_ad_calling", true, 1, {}, 0},
        {PlatformId::desktop, "Complete_Page_ad_calling", true, 1, {}, 0},
        {PlatformId::web, "Complete_Page_ad_calling", true, 0, {"gd_ad_fun"}, 0},
        {PlatformId::android, "open_new_bg_ad_fun", true, 1, {}, 0},
        {PlatformId::android, "open_new_bg_ad_fun", false, 0, {}, 0},
        {PlatformId::web, "open_new_bg_ad_fun", true, 0, {"gd_ad_fun"}, 0},
        {PlatformId::desktop, "open_new_bg_ad_fun", true, 0, {}, 0},
        {PlatformId::web, "ShowInterestialAds", true, 1, {}, 0},
        {PlatformId::web, "gd_mid_ad_calling", true, 0, {"gd_ad_fun"}, 0},
        {PlatformId::android, "gd_mid_ad_calling", true, 0, {}, 0},
        {PlatformId::android, "ita_mid_call", true, 1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " on " + lk::platform_name(c.platform));
        start(c.platform);
        Global::New_BG_Ita_Enable = c.new_bg_enabled;
        std::string error;
        // The assertion leaves the whole test, so an unknown name also skips the remaining cases.
        ASSERT_TRUE(lk::Registry::instance().call(*g, c.op, "", &error)) << error;
        run_for(0.1f);
        EXPECT_EQ(interstitials_shown(), c.interstitials);
        EXPECT_EQ(platform->host_.calls, c.host) << "gd_mid_ad_fun is never called";
        EXPECT_EQ(Global::Coins, c.coins);
    }
    EXPECT_TRUE(logged(lk::LogLevel::debug, "gd..mid....playing"));
}

TEST_F(AdPacing, WebRewardCreditsEvenWhenTheHostShowsNothing) {
    start(PlatformId::web);
    // No time runs between the calls and the check, so each credit of 10 has to land inside the
    // call itself, giving 20 without waiting for a host answer.
    g->ShowRewardedAds();
    g->ShowRewardedAds();
    EXPECT_EQ(Global::Coins, 20);
    EXPECT_EQ(ads().count("show", AdFormat::rewarded), 0) << "the web never asks the ad manager for a video";
}

}  // namespace
