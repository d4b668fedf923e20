// The coin purse: skips, the host's purse, the video offer and its rest, the progress bar, the
// solved-puzzle ad rhythm, and what survives a restart.
#include <gtest/gtest.h>

#include "items/property.h"
#include "menus/solved_counter.h"
#include "menus_world.h"
#include "outreach/nimbus_ads.h"
#include "support/temp_dir.h"

using namespace menus_test;

struct Coins : MenusWorld {};

TEST_F(Coins, ASkipIsPaidOnlyWithEnoughCoinsAndTheHostSetsThePurse) {
    settings.package_build = true;
    play();
    Global& g = global();
    Global::Coins = 25;
    // Calls made while the world started are dropped, so the log holds only what the skip sends.
    host_calls().clear();
    g.skip_adfun();
    // A skip costs ten coins, so 25 becomes 15, and the host is sent the new total, not the price.
    EXPECT_EQ(Global::Coins, 15);
    EXPECT_EQ(platform->host_.count("send_message_fun(Quillmoor_1,pass_coins,15)"), 1);
    // Five coins are fewer than the price, so the purse must stay as it is and not go below zero.
    Global::Coins = 5;
    g.skip_adfun();
    EXPECT_EQ(Global::Coins, 5);
    EXPECT_FALSE(Global::mouse_enabled);  // the warning plays instead
    run(1.2f);

    host_calls().clear();
    // The host's number replaces the purse and is not added to it: 5 becomes 40, not 45.
    g.android_coin_update(40);
    EXPECT_EQ(at("Left_menu/Coins/count").get<lk::TextLabel>()->text, "40");
    g.android_coin_update(-3);
    EXPECT_EQ(Global::Coins, 40);
    // A purse set by the host is not reported back to it, and the refused negative value sends
    // nothing either.
    EXPECT_TRUE(host_calls().empty());
    restart();
    EXPECT_EQ(Global::Coins, 40);
}

TEST_F(Coins, TheVideoOfferRestsTwentySecondsAfterEachUse) {
    settings.platform = lk::PlatformId::web;
    play();
    Global& g = global();
    auto& offer = *at("Left_menu/Purchase").get<Property>();
    auto& icon = *at("Left_menu/Purchase/i_con").get<lk::Sprite>();
    tap("Left_menu/Purchase");
    ASSERT_TRUE(shown("RV_Popup"));
    tap("RV_Popup/Watch");
    // On the web the ten coins are paid with the press itself, before more time is run.
    EXPECT_EQ(Global::Coins, 10);
    EXPECT_EQ(platform->host_.count("gd_RV_ad_fun"), 1);
    // pro is 1 while the offer can be used and 0 while it rests, when the icon is dimmed to 0.2.
    EXPECT_EQ(offer.pro, 0);
    EXPECT_FLOAT_EQ(icon.alpha(), 0.2f);
    frame();
    EXPECT_FALSE(shown("RV_Popup"));
    EXPECT_TRUE(shown("Bg1"));

    // This calls the payment directly, past the button, to show that the rest also holds there.
    g.RV_ad_calling();
    EXPECT_TRUE(logged(lk::LogLevel::debug, "Wait.."));
    EXPECT_EQ(Global::Coins, 10);
    // A press while it rests is answered with the wrong sound and a shake that comes back to rest.
    auto& shaken = at("Left_menu/Purchase/i_con");
    const lk::Vec3 rest = shaken.local_position();
    tap("Left_menu/Purchase");
    // The second press comes while the first shake is still running. If a shake took the displaced
    // position as its resting place, the icon would end up off its spot.
    tap("Left_menu/Purchase");
    EXPECT_FALSE(shown("RV_Popup"));
    EXPECT_EQ(plays("sounds/wrong_clk_snd.wav"), 2);
    EXPECT_NE(shaken.local_position(), rest);
    run(0.5f);
    EXPECT_EQ(shaken.local_position(), rest);
    // With the half second above this makes 19.5 s, so the offer still rests. The next 0.6 s takes
    // it past twenty.
    run(19.0f);
    EXPECT_EQ(offer.pro, 0);
    run(0.6f);
    EXPECT_EQ(offer.pro, 1);
    // The offer is usable before its icon has fully faded back in, which takes up to half a second
    // more.
    run(0.5f);
    EXPECT_NEAR(icon.alpha(), 1, 1e-3);
    tap("Left_menu/Purchase");
    tap("RV_Popup/Watch");
    EXPECT_EQ(Global::Coins, 20);
}

TEST_F(Coins, TheProgressBarShowsTheShareOfStepsDone) {
    settings.package_build = true;
    play();
    Global& g = global();
    auto& bar = *at("Left_menu/Loader").get<lk::Image>();
    struct Case {
        int total, done;
        float progress;
        const char* sent;
    };
    // 10 of 40 steps gives 0.25. A total of 0 gives 0 with no division, and 6 of 4 is held at 1,
    // so the bar can't overfill.
    for (Case c : {Case{40, 10, 0.25f, "0.25"}, Case{0, 3, 0, "0"}, Case{4, 6, 1, "1"}, Case{4, 0, 0, "0"}}) {
        SCOPED_TRACE(c.total);
        g.total_progress_count = c.total;
        Global::progress_count = c.done;
        host_calls().clear();
        g.game_progress_update();
        EXPECT_FLOAT_EQ(Global::game_progress, c.progress);
        EXPECT_EQ(host_calls(),
                  std::vector<std::string>{std::string("send_message_fun(Quillmoor_1,game_progress,") +
                                           c.sent + ")"});
        // The stored share changes at once, while the bar moves to it over about a second.
        run(1.05f);
        EXPECT_NEAR(bar.fill_amount, c.progress, 1e-4);
    }
    // The last case left the bar at 0, so halfway through the move to 0.25 it must lie strictly
    // between the two.
    g.total_progress_count = 40;
    Global::progress_count = 10;
    g.game_progress_update();
    run(0.5f);
    EXPECT_GT(bar.fill_amount, 0.0f);
    EXPECT_LT(bar.fill_amount, 0.25f);
}

TEST(AdRhythm, ASolveBringsAnAdEveryKthTime) {
    struct Case {
        int every;
        std::vector<int> due;  // of solves 1..10
    };
    // The sign of the interval is ignored, so -3 is due at 3, 6 and 9 just as 3 is. Zero turns ads
    // off and must not be used as a divisor.
    for (const Case& c : {Case{3, {3, 6, 9}}, Case{5, {5, 10}}, Case{1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                          Case{-1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, Case{-3, {3, 6, 9}}, Case{0, {}}}) {
        std::vector<int> got;
        for (int n = 1; n <= 10; ++n)
            if (menus::ad_due(n, c.every)) got.push_back(n);
        EXPECT_EQ(got, c.due) << "every " << c.every;
    }
}

TEST_F(Coins, SolvedViewsAskTheHostPageOrTheAdManagerByTheirOwnCount) {
    struct Case {
        lk::PlatformId platform;
        int web_every, phone_every;
        int host_ads;  // in 10 solves
    };
    // On the web an interval of 5 gives ads at solves 5 and 10. The phone and desktop cases have a
    // web interval of 1 and still expect no call to the host page.
    for (Case c : {Case{lk::PlatformId::web, 5, 1, 2}, Case{lk::PlatformId::web, 0, 1, 0},
                   Case{lk::PlatformId::web, -1, 0, 10}, Case{lk::PlatformId::android, 1, 3, 0},
                   Case{lk::PlatformId::desktop, 1, 3, 0}}) {
        // The solve count is static, so without this reset the rhythm would carry on from the case
        // before.
        lk::reset_all_class_state();
        settings.platform = c.platform;
        play();
        Global::web_ad_slider_cnt = c.web_every;
        Global::android_ad_slider_cnt = c.phone_every;
        // The difference is taken so that requests logged before these ten solves do not count.
        int before = platform->host_.count("gd_ad_fun");
        for (int i = 0; i < 10; ++i)
            global().slider_solved_fun();
        EXPECT_EQ(Global::slider_solve_cnt, 10);
        EXPECT_EQ(platform->host_.count("gd_ad_fun") - before, c.host_ads) << lk::platform_name(c.platform);
    }
}

TEST_F(Coins, CoinsAndBoughtHelpsSurviveARestart) {
    play();
    open_view();
    Global::Coins = 27;
    tap("Left_menu/Book");
    // The book and its zoom are closed again before the next side button is pressed.
    tap("zoom_container/Zoom_Book/Book_close");
    tap("zoom_container/zoom_close");
    run(0.5f);
    tap("Left_menu/Area_Show");
    // The two helps cost twenty coins together, so 27 becomes 7.
    ASSERT_EQ(Global::Coins, 7);
    restart();
    EXPECT_EQ(Global::Coins, 7);
    EXPECT_TRUE(Global::book_activated && Global::area_activated && Global::book_arr[1]);
    EXPECT_EQ(at("Left_menu/Coins/count").get<lk::TextLabel>()->text, "7");
    // A bought help shows its icon where the coin mark was.
    for (const char* b : {"Book", "Area_Show"}) {
        EXPECT_FALSE(shown(std::string("Left_menu/") + b + "/coin")) << b;
        EXPECT_TRUE(shown(std::string("Left_menu/") + b + "/i_con")) << b;
    }
    // The help is already paid for, so using it again leaves the 7 coins alone.
    tap("Left_menu/Area_Show");
    EXPECT_EQ(Global::Coins, 7);
}

// This runs the real program as a child process with its own scene, settings and data folder, so
// no fixture is needed. Only the exit status is judged here.
TEST(MenusReplay, EverySideMenuButtonAndPopupIsPressedByAReplay) {
    std::string data = lk::test::fresh_temp_dir("menus_replay");
    const std::string fixtures = std::string(LATCHKEY_FIXTURES) + "/menus/";
    const std::string cmd = std::string("\"") + LATCHKEY_BINARY + "\" --headless --platform web --scene \"" +
                            fixtures + "menus.json\" --settings \"" + fixtures +
                            "settings.json\" --replay \"" + fixtures + "menus.replay\" --data-dir \"" + data +
                            "\"";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST_F(Coins, AtStartOnlyTheBoughtHelpsShowUnlocked) {
    settings.platform = lk::PlatformId::android;  // where the walkthrough is not free
    play();
    // The flag is set and saved directly, without a purchase, so the test covers only how the
    // buttons are drawn from a loaded save.
    Global::area_activated = true;
    global().SaveGame();
    restart();
    EXPECT_TRUE(shown("Left_menu/Area_Show/i_con"));
    EXPECT_FALSE(shown("Left_menu/Area_Show/coin"));
    for (const char* b : {"Book", "Video_Btn"}) {
        EXPECT_TRUE(shown(std::string("Left_menu/") + b + "/coin")) << b;
        EXPECT_FALSE(shown(std::string("Left_menu/") + b + "/i_con")) << b;
    }
}

TEST_F(Coins, OnThePhoneEveryKthSolvedViewShowsAnInterstitial) {
    settings.platform = lk::PlatformId::android;
    edit = [](lk::Node& root) {
        // The edit runs for each world that play builds, so Global gets a pointer to the manager
        // of its own world.
        auto& ads = root.add_child("Ads").add<NimbusAds>();
        root.get<Global>()->NimbusAds = &ads;
    };
    struct Case {
        int every;
        int shown;  // in 9 solves
    };
    // Nine solves with an interval of 5 reach only the fifth, so one ad is expected, and an
    // interval of 3 gives three.
    for (Case c : {Case{3, 3}, Case{1, 9}, Case{-1, 9}, Case{0, 0}, Case{5, 1}}) {
        SCOPED_TRACE(c.every);
        lk::reset_all_class_state();
        play();
        run(0.5f);
        Global::android_ad_slider_cnt = c.every;
        int before = platform->ads_.count("show", lk::AdFormat::interstitial);
        for (int i = 0; i < 9; ++i) {
            global().slider_solved_fun();
            // Time passes between solves, so the ads are not all asked for in the same frame.
            run(0.3f);
        }
        EXPECT_EQ(platform->ads_.count("show", lk::AdFormat::interstitial) - before, c.shown);
        // On the phone the host page must not be asked as well, or one solve could bring two ads.
        EXPECT_EQ(platform->host_.count("gd_ad_fun"), 0);
    }
}

TEST_F(Coins, OnThePhoneTheVideoPaysWhenTheAdManagerRewardsIt) {
    settings.platform = lk::PlatformId::android;
    edit = [](lk::Node& root) {
        auto& ads = root.add_child("Ads").add<NimbusAds>();
        root.get<Global>()->NimbusAds = &ads;
    };
    play();
    run(0.5f);
    tap("Left_menu/Purchase");
    tap("RV_Popup/Watch");
    EXPECT_EQ(platform->ads_.count("show", lk::AdFormat::rewarded), 1);
    // Unlike on the web, the coins are checked only after a further half second, because here the
    // payment waits for the ad's reward.
    run(0.5f);
    EXPECT_EQ(Global::Coins, 10);
    EXPECT_EQ(at("Left_menu/Coins/count").get<lk::TextLabel>()->text, "10");
    EXPECT_FALSE(shown("RV_Popup"));
}
