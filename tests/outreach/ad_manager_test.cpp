/*
 * Drives the ad manager through a full game scene against scripted ad networks and checks the
 * ordered text log of network calls, along with coins, time scale and static flags. A typical test
 * scripts how a network answers, brings the scene up, sets the flag that picks the preferred
 * network, asks for an ad, runs frames and then reads the log. The script has to come before the
 * scene goes live, because initialization and the first loads are answered during start-up.
 * Reading the log with new_calls() also empties it for the next read, so the position of a call
 * counts from the previous read. Tests that loop over cases restart everything on each pass, since
 * the coins and flags are globals.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <thread>

#include "outreach_fixture.h"

using lk::AdFormat;
using lk::AdOutcome;
using outreach_test::OutreachFixture;

namespace {

const std::string kIta = "ca-app-pub-3940256099942544/1033173712";
const std::string kRv = "ca-app-pub-3940256099942544/5224354917";
const std::string kRvIta = "ca-app-pub-3940256099942544/5354046379";
const std::string kAppOpen = "ca-app-pub-3940256099942544/3419835294";

// Calling start() ends by discarding the start-up log, including the app-open show, so calls[0] in
// a test is the first thing its own request caused.
struct AdManager : OutreachFixture {
    // Live scene with both networks started and every first load answered.
    void start() {
        make_scene();
        go_live();
        run_for(0.2f);
        new_calls();
    }
};

TEST_F(AdManager, StartsBothNetworksThenLoadsEveryFormatOnTheMainThread) {
    make_scene();
    go_live();
    // No frame has run yet, so only the two initialize calls may be logged. The loads appear after
    // run_for(), which shows that they wait for the main thread's frames.
    EXPECT_EQ(new_calls(), (std::vector<std::string>{"initialize secondary", "initialize primary"}));
    run_for(0.1f);
    EXPECT_EQ(new_calls(), (std::vector<std::string>{
                               "load primary interstitial " + kIta,
                               "load primary app_open " + kAppOpen,
                               "load primary rewarded " + kRv,
                               "load primary rewarded_interstitial " + kRvIta,
                               "load secondary interstitial Interstitial_Android",
                               "load secondary rewarded Rewarded_Android",
                               "show primary app_open " + kAppOpen,
                           }))
        << "the app-open ad shows as soon as it loads";
    auto& config = nimbus->primary()->request_configuration();
    EXPECT_FALSE(config.tag_for_child_directed_treatment.has_value());
    ASSERT_EQ(config.test_device_ids.size(), 2u);
    EXPECT_EQ(config.test_device_ids[0], "SIMULATOR");
    // Only the length of the second id is checked, not its value.
    EXPECT_EQ(config.test_device_ids[1].size(), 32u);
    EXPECT_EQ(NimbusAds::interestial_id, kIta);
    EXPECT_EQ(NimbusAds::app_open_id, kAppOpen);
}

TEST_F(AdManager, PrimaryCompletionFromAnotherThreadActsOnlyAtTheNextFrame) {
    ads().initialize_answers["primary"] = true;
    make_scene();
    go_live();
    run_for(0.1f);
    // Empties the log of start-up calls, so the emptiness check below sees only what the two
    // threads cause.
    new_calls();
    // Joining at once means the report has certainly been made before the log is read, so an empty
    // log cannot just mean that the thread was late.
    std::thread([&] { nimbus->HandleInitCompleteAction(); }).join();
    std::thread([&] { nimbus->OnAppStateChanged(lk::ads::AppState::foreground); }).join();
    EXPECT_TRUE(new_calls().empty()) << "nothing happens on the reporting thread";
    frame();
    auto calls = new_calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "load primary interstitial " + kIta);
    EXPECT_TRUE(logged(lk::LogLevel::debug, "App State is Foreground"));
}

// Ads hold their network's queue and waiting events hold ads: a network gone with events still
// waiting must not leave that ring alive, nor run what was waiting.
TEST_F(AdManager, ANetworkGoneWithEventsWaitingKeepsNothingAlive) {
    // A weak pointer observes the queue without owning it, so it expires only once every real
    // owner has let go.
    std::weak_ptr<lk::ads::MainThreadQueue> queue;
    int ran = 0;
    {
        lk::ads::PrimaryAds primary(ads());
        queue = primary.queue();
        // The waiting event owns the queue that stores it, which forms a cycle. Unless the network
        // drops its waiting events when destroyed, the queue would survive the block and expired()
        // would be false.
        primary.run_on_main_thread([held = queue.lock(), &ran] { ++ran; });
    }
    EXPECT_TRUE(queue.expired());
    EXPECT_EQ(ran, 0);
}

// Each row fixes the preferred network and what is available, then names the one show expected. In
// the second row the primary's rewarded load fails but its rewarded interstitial is loaded, so the
// primary still wins over a ready secondary and pays 10 coins.
TEST_F(AdManager, RewardedRequestsTakeTheNetworkTheFlagsAndLoadsAllow) {
    struct Case {
        const char* name;
        bool primary_first;
        bool primary_rewarded, primary_rewarded_interstitial, secondary_ready;
        std::string shown;  // "" : the alert
        int coins;
    };
    const Case cases[] = {
        {"primary first, loaded", true, true, true, true, "show primary rewarded " + kRv, 10},
        {"primary first, only the rewarded interstitial", true, false, true, true,
         "show primary rewarded_interstitial " + kRvIta, 10},
        {"primary first, nothing primary", true, false, false, true,
         "show secondary rewarded Rewarded_Android", 10},
        {"secondary first", false, true, true, true, "show secondary rewarded Rewarded_Android", 10},
        {"secondary first, not started", false, true, false, false, "show primary rewarded " + kRv, 10},
        {"nothing anywhere, primary first", true, false, false, false, "", 0},
        {"nothing anywhere, secondary first", false, false, false, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        if (!c.primary_rewarded) ads().answer_load("primary", AdFormat::rewarded, AdOutcome::failed);
        if (!c.primary_rewarded_interstitial)
            ads().answer_load("primary", AdFormat::rewarded_interstitial, AdOutcome::failed);
        // The secondary is made unavailable by refusing its initialization, not by failing a load
        // as for the primary.
        if (!c.secondary_ready) ads().initialize_answers["secondary"] = false;
        start();
        Global::main_RV_admob = c.primary_first;
        g->ShowRewardedAds();
        run_for(0.1f);
        auto calls = new_calls();
        if (c.shown.empty()) {
            EXPECT_TRUE(alert_playing());
            for (auto& call : calls)
                EXPECT_EQ(call.rfind("show", 0), std::string::npos) << call;
        } else {
            ASSERT_FALSE(calls.empty());
            // Only the first call is compared, because reloads may follow the show.
            EXPECT_EQ(calls[0], c.shown);
            EXPECT_FALSE(alert_playing());
        }
        EXPECT_EQ(Global::Coins, c.coins);
    }
}

// A host may set the purse to anything (android_coin_update), and a save may hold it: a reward on a
// nearly full purse fills it, never wraps it round to a debt.
TEST_F(AdManager, ARewardOnANearlyFullPurseFillsItToTheTop) {
    constexpr std::int32_t kFull = std::numeric_limits<std::int32_t>::max();
    // A reward is 10 coins. From kFull - 5 a plain addition would pass the 32-bit maximum by 5,
    // and from kFull by 10; both must end exactly at kFull.
    for (std::int32_t before : {kFull - 5, kFull}) {
        SCOPED_TRACE(before);
        restart();
        start();
        Global::main_RV_admob = true;
        Global::Coins = before;
        g->ShowRewardedAds();
        run_for(0.1f);
        EXPECT_EQ(Global::Coins, kFull);
    }
}

// Both outcomes pay 10 coins, but they differ in what is loaded next and in the walkthrough flag:
// a completed view is followed by an interstitial load, a skipped one by a new rewarded load.
TEST_F(AdManager, SecondaryRewardedPaysWhetherSkippedOrCompletedAndReloadsByOutcome) {
    for (AdOutcome outcome : {AdOutcome::completed, AdOutcome::skipped}) {
        SCOPED_TRACE(lk::to_string(outcome));
        restart();
        ads().answer_show("secondary", AdFormat::rewarded, outcome);
        start();
        Global::main_RV_admob = false;
        g->ShowRewardedAds();
        // The show starts on the next frame and the game stands still until the network answers.
        world->frame(1.0f / 60);
        // The pause is visible only between the show and its answer, so a single world step is
        // taken here. The frame() that follows brings the answer and restores the scale to 1.
        EXPECT_EQ(world->time().scale, 0);
        frame();
        EXPECT_EQ(world->time().scale, 1);
        EXPECT_EQ(Global::Coins, 10);
        EXPECT_TRUE(core_test::fs::exists(save_path())) << "the pay-out is saved";
        auto calls = new_calls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1], outcome == AdOutcome::completed
                                ? "load secondary interstitial Interstitial_Android"
                                : "load secondary rewarded Rewarded_Android");
        // The skipped pass runs second, so this also depends on the flag set by the completed pass
        // being cleared in between.
        EXPECT_EQ(NimbusAds::walkthrough_enabled, outcome == AdOutcome::completed);
    }
}

TEST_F(AdManager, SecondaryShowFailureFallsBackToThePrimaryAndUnfreezesTheGame) {
    ads().answer_show("secondary", AdFormat::rewarded, AdOutcome::failed);
    start();
    Global::main_RV_admob = false;
    g->ShowRewardedAds();
    run_for(0.1f);
    EXPECT_EQ(world->time().scale, 1);
    auto calls = new_calls();
    // The whole sequence is fixed: the failed secondary ad is requested again before the primary
    // is shown, and the primary reloads after its own view. The total of 10 coins shows that the
    // failed attempt paid nothing.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"show secondary rewarded Rewarded_Android",
                                        "load secondary rewarded Rewarded_Android",
                                        "show primary rewarded " + kRv, "load primary rewarded " + kRv}));
    EXPECT_EQ(Global::Coins, 10) << "the primary view pays";
}

TEST_F(AdManager, PrimaryRewardedPaysOnlyWhenEarned) {
    for (AdOutcome outcome : {AdOutcome::completed, AdOutcome::skipped, AdOutcome::failed}) {
        SCOPED_TRACE(lk::to_string(outcome));
        restart();
        ads().answer_show("primary", AdFormat::rewarded, outcome);
        start();
        // The preference flag is not set here, so the test relies on the primary being chosen
        // after a restart. A total of 0 after a failed show also means that no secondary view paid
        // in its place.
        g->ShowRewardedAds();
        run_for(0.1f);
        EXPECT_EQ(Global::Coins, outcome == AdOutcome::completed ? 10 : 0);
        EXPECT_EQ(NimbusAds::walkthrough_enabled, outcome == AdOutcome::completed);
    }
}

TEST_F(AdManager, InterstitialGoesToThePrimaryWhenTheSecondaryHasNotStarted) {
    ads().initialize_answers["secondary"] = false;
    start();
    Global::main_ita_admob = false;
    g->ShowInterestialAds();
    run_for(0.1f);
    auto calls = new_calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "show primary interstitial " + kIta);
    EXPECT_EQ(calls[1], "load primary interstitial " + kIta) << "a closed interstitial is requested again";
}

TEST_F(AdManager, InterstitialNetworkChoice) {
    struct Case {
        bool primary_first, primary_loaded;
        std::string shown;
    };
    const Case cases[] = {
        {true, true, "show primary interstitial " + kIta},
        {true, false, "show secondary interstitial Interstitial_Android"},
        {false, true, "show secondary interstitial Interstitial_Android"},
    };
    for (const Case& c : cases) {
        restart();
        if (!c.primary_loaded) ads().answer_load("primary", AdFormat::interstitial, AdOutcome::failed);
        start();
        Global::main_ita_admob = c.primary_first;
        g->ShowInterestialAds();
        // The log is read without running a frame, so the show must be issued inside the request
        // itself. With the primary not loaded, its new load comes first and the secondary show
        // last, hence back() and front().
        auto calls = new_calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), c.shown);
        if (!c.primary_loaded) {
            EXPECT_EQ(calls.front(), "load primary interstitial " + kIta) << "asked again first";
        }
    }
}

TEST_F(AdManager, AppOpenAdShowsOnceAndNeverWhenStaleOrShowing) {
    // The one loaded at start shows at once; returning to the foreground shows nothing more.
    ads().answer_show("primary", AdFormat::app_open, AdOutcome::completed);
    start();
    EXPECT_EQ(ads().count("show", AdFormat::app_open), 1);
    for (int i = 0; i < 3; ++i) {
        // Leaving and returning to the foreground three times gives the manager repeated chances
        // to show another ad.
        ads().app_state(false);
        ads().app_state(true);
        run_for(0.1f);
    }
    EXPECT_EQ(ads().count("show", AdFormat::app_open), 1) << "at most once per run";
    EXPECT_EQ(ads().count("load", AdFormat::app_open), 1) << "no new one is requested";

    // A held ad: fresh just under 4 hours after it loaded, stale from then on; never twice at once.
    struct Case {
        double age;
        int shows;
    };
    // The limit is 14400 seconds: at 14399 the ad shows, at exactly 14400 it no longer does, so
    // the expiry moment itself counts as stale.
    for (Case c : {Case{4 * 3600.0 - 1, 1}, Case{4 * 3600.0, 0}, Case{5 * 3600.0, 0}}) {
        SCOPED_TRACE(c.age);
        // count() looks at the whole log, so shows from start-up or an earlier case must be
        // cleared first.
        ads().calls.clear();
        nimbus->appOpenAd = std::make_shared<lk::ads::AppOpenAd>(*nimbus->primary(), kAppOpen);
        nimbus->appOpenExpireTime = platform->device_.clock + NimbusAds::APPOPEN_TIMEOUT;
        // A flag left set by an earlier case would block the show and hide the effect of age.
        nimbus->isShowingAppOpenAd = false;
        platform->device_.clock += c.age;
        ads().app_state(true);
        // The second report arrives before any frame has run, so the fresh case must still give
        // one show, not two.
        ads().app_state(true);
        run_for(0.1f);
        EXPECT_EQ(ads().count("show", AdFormat::app_open), c.shows);
        platform->device_.clock -= c.age;
    }
}

TEST_F(AdManager, FailuresRetryOnTheirOwnClocks) {
    ads().initialize_answers["secondary"] = false;
    make_scene();
    go_live();
    run_for(9.9f);
    // An initialize call has no ad format, so the format argument does not narrow this count,
    // which covers both networks.
    EXPECT_EQ(ads().count("initialize", AdFormat::interstitial), 2) << "primary and one secondary start";
    run_for(0.2f);
    EXPECT_EQ(ads().count("initialize", AdFormat::interstitial), 3)
        << "the secondary starts again after 10 s";

    // Now it starts; its rewarded placement fails to load and is loaded again 5 s later.
    ads().initialize_answers["secondary"] = true;
    ads().answer_load("secondary", AdFormat::rewarded, AdOutcome::failed);
    // Ten seconds leave room for one more secondary start on its 10 s retry, now answered yes, and
    // for the failing rewarded load after it.
    run_for(10);
    // Drops the first rewarded load from the log, so a match below is a request made during the
    // last 5.1 seconds.
    new_calls();
    run_for(5.1f);
    auto calls = new_calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "load secondary rewarded Rewarded_Android"), calls.end());
}

}  // namespace
