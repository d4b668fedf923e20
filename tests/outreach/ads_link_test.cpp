/*
 * Runs three ad requests against four placements of the ad manager, a fresh scene for each of the
 * twelve pairings. Each pairing expects exactly one of two outcomes: one more ad of the requested
 * format, or the request's own debug line.
 */
#include <gtest/gtest.h>

#include "outreach_fixture.h"

using lk::AdFormat;
using outreach_test::OutreachFixture;

namespace {

struct AdsLinkTest : OutreachFixture {};

// Core asks for ads through outreach's link: Global's ad manager, else the first active one in
// the scene. With none, each request shows nothing and leaves its debug line.
TEST_F(AdsLinkTest, RequestsReachTheSceneAdManagerOrSayThereIsNone) {
    enum class Manager { in_global_field, elsewhere_active, elsewhere_hidden, none };
    struct Case {
        const char* name;
        Manager manager;
        bool shown;
    };
    const Case cases[] = {
        {"Global's ad manager", Manager::in_global_field, true},
        {"an ad manager Global does not name", Manager::elsewhere_active, true},
        {"only a hidden ad manager", Manager::elsewhere_hidden, false},
        {"no ad manager", Manager::none, false},
    };
    struct Request {
        void (*call)(Global&);
        AdFormat format;
        const char* missing_line;
    };
    const Request requests[] = {
        {[](Global& global) { global.ita_mid_call(); }, AdFormat::interstitial,
         "ita_mid_call: no ad manager"},
        {[](Global& global) { global.ShowInterestialAds(); }, AdFormat::interstitial,
         "ShowInterestialAds: no ad manager"},
        {[](Global& global) { global.ShowRewardedAds(); }, AdFormat::rewarded,
         "ShowRewardedAds: no ad manager"},
    };
    for (const Case& c : cases) {
        for (const Request& r : requests) {
            SCOPED_TRACE(std::string(c.name) + ", " + r.missing_line);
            restart();
            make_scene();
            // The field is cleared and the node hidden before go_live(), so the scene already
            // starts in that state. The hidden case needs both steps, since a filled field would
            // still lead straight to the manager.
            if (c.manager != Manager::in_global_field) g->NimbusAds = nullptr;
            if (c.manager == Manager::elsewhere_hidden) nimbus->node().set_active(false);
            go_live();
            // Removed only once the scene is live; the 0.2 seconds that follow let the scene run
            // without it before the request is made.
            if (c.manager == Manager::none) world->destroy(*world->root().find_child("Ads"));
            run_for(0.2f);
            // Clearing the log and taking the count as a difference keep anything from start-up
            // out of this request's result.
            log->lines.clear();
            int before = ads().count("show", r.format);
            r.call(*g);
            run_for(0.1f);
            EXPECT_EQ(ads().count("show", r.format) - before, c.shown ? 1 : 0);
            EXPECT_EQ(logged(lk::LogLevel::debug, r.missing_line), !c.shown);
        }
    }
}

}  // namespace
