/*
 * Checks the way from an arrow press to the next background and what entering it sets off. An
 * accepted press moves Bgmove::bgmove_enable from 0 to 1; the release makes it 2, switches
 * Global::current_bg and shuts Global::mouse_enabled until the move ends. The arrows share that
 * state, so tests that chain moves let time run between them. The background then shown sets up
 * its arrows and saves, and on first entry it marks its clues and may ask for an ad. Some tests
 * call the handlers directly, others go through the pointer.
 */
#include <algorithm>

#include "platform/render/particles.h"
#include "rooms/bg_enter.h"
#include "rooms/bgmove.h"
#include "rooms_world.h"

using namespace rooms_test;

namespace {
struct Navigation : RoomsWorld {
    int count_clip(const std::string& clip) const {
        auto p = played();
        return static_cast<int>(std::count(p.begin(), p.end(), clip));
    }
};
}  // namespace

TEST_F(Navigation, EnteringABackgroundPlacesTheArrowsItNames) {
    start();
    // Bg1: no left arrow, right arrow to Bg2 at 0 degrees, both arrows back to their rest size.
    EXPECT_FALSE(shown("inventory/left_arw"));
    EXPECT_TRUE(shown("inventory/right_arw"));
    EXPECT_EQ(at("inventory/right_arw").local_scale(), (lk::Vec3{100, 100, 1}));
    EXPECT_EQ(Global::right_bg_num, 2);
    EXPECT_TRUE(Global::resume);

    call_tap("inventory/right_arw");
    // Bg2: left arrow turned 180 (the default), right arrow to Bg5 turned 90.
    EXPECT_EQ(Global::current_bg, 2);
    EXPECT_TRUE(shown("inventory/left_arw"));
    EXPECT_FLOAT_EQ(at("inventory/left_arw").local_rotation().z, 180);
    EXPECT_FLOAT_EQ(at("inventory/right_arw").local_rotation().z, 90);
    EXPECT_EQ(Global::left_bg_num, 1);
    EXPECT_EQ(Global::right_bg_num, 5);
    run(0.3f);
    call_tap("inventory/right_arw");
    EXPECT_EQ(Global::current_bg, 5);
    EXPECT_TRUE(shown("Bg5"));
    EXPECT_FALSE(shown("inventory/right_arw"));
}

TEST_F(Navigation, AnArrowMoveHidesTheRoomShowsTheNextAndLocksInputBriefly) {
    start();
    lk::Vec3 rest = at("inventory/right_arw").local_scale();
    call_press("inventory/right_arw");
    EXPECT_EQ(Bgmove::bgmove_enable, 1);
    run(0.12f);
    EXPECT_NEAR(at("inventory/right_arw").local_scale().x, rest.x * 0.9f, 1e-3);
    EXPECT_FLOAT_EQ(at("inventory/right_arw").local_scale().z, rest.z);

    call_release("inventory/right_arw");
    EXPECT_FALSE(Global::mouse_enabled);
    EXPECT_EQ(Bgmove::bgmove_enable, 2);
    EXPECT_FALSE(shown("Bg1"));
    EXPECT_TRUE(shown("Bg2"));
    EXPECT_EQ(count_clip("bgmove.wav"), 1);

    run(0.1f);
    EXPECT_FALSE(Global::mouse_enabled);
    // The lock is bracketed from both sides: still shut 0.1 s after the release, open again by
    // 0.24 s.
    run(0.14f);
    EXPECT_TRUE(Global::mouse_enabled);
    EXPECT_EQ(Bgmove::bgmove_enable, 0);
    EXPECT_NEAR(at("inventory/right_arw").local_scale().x, rest.x, 1e-3);
}

TEST_F(Navigation, ArrowsShareOneStateSoASecondArrowWaitsForTheMove) {
    start();
    call_tap("inventory/right_arw");  // to Bg2, where the left arrow leads back
    ASSERT_TRUE(shown("inventory/left_arw"));
    lk::Vec3 left_rest = at("inventory/left_arw").local_scale();
    call_press("inventory/left_arw");
    call_release("inventory/left_arw");
    EXPECT_EQ(Global::current_bg, 2);
    run(0.12f);
    // Exact equality, not a tolerance: a refused press must not even start to shrink the arrow.
    EXPECT_EQ(at("inventory/left_arw").local_scale(), left_rest);

    run(0.12f);
    call_tap("inventory/left_arw");
    EXPECT_EQ(Global::current_bg, 1);
}

TEST_F(Navigation, AReleaseWithoutAnAcceptedPressDoesNothing) {
    start();
    int before = saves();
    call_release("inventory/right_arw");
    EXPECT_EQ(Global::current_bg, 1);
    EXPECT_TRUE(Global::mouse_enabled);

    // A press refused because input is off leaves its release without effect too.
    Global::mouse_enabled = false;
    call_press("inventory/right_arw");
    // Input is back on before the release, so only the missing accepted press can keep the room
    // from changing.
    Global::mouse_enabled = true;
    call_release("inventory/right_arw");
    EXPECT_EQ(Global::current_bg, 1);
    EXPECT_EQ(Bgmove::bgmove_enable, 0);

    // So does a release on another arrow than the pressed one.
    call_press("inventory/right_arw");
    call_release("Bg1/arw3");
    EXPECT_EQ(Global::current_bg, 1);
    // Still 1, because the right arrow remains pressed; a release elsewhere must not end its
    // press.
    EXPECT_EQ(Bgmove::bgmove_enable, 1);
    EXPECT_EQ(saves(), before);
}

TEST_F(Navigation, AReleaseAfterInputClosedReturnsTheArrowToRestAndSize) {
    start();
    lk::Vec3 rest = at("inventory/right_arw").local_scale();
    call_press("inventory/right_arw");
    run(0.12f);
    Global::mouse_enabled = false;  // another action closed the gate in between
    call_release("inventory/right_arw");
    // Left at 1, the shared state would keep this arrow and the others from taking another press.
    EXPECT_EQ(Bgmove::bgmove_enable, 0);
    EXPECT_EQ(Global::current_bg, 1);
    run(0.12f);
    EXPECT_NEAR(at("inventory/right_arw").local_scale().x, rest.x, 1e-3);

    Global::mouse_enabled = true;
    call_tap("inventory/right_arw");
    EXPECT_EQ(Global::current_bg, 2);
}

TEST_F(Navigation, AnArrowHiddenWhilePressedDoesNotKeepTheOthersDead) {
    start();
    call_press("Bg1/arw3");
    EXPECT_EQ(Bgmove::bgmove_enable, 1);
    // Hiding Bg1 hides its pressed arrow too, so the hiding itself has to free the shared state
    // without waiting for a release. The right arrow lies outside Bg1 and can show that it is
    // free.
    at("Bg1").set_active(false);
    EXPECT_EQ(Bgmove::bgmove_enable, 0);
    at("Bg1").set_active(true);
    call_tap("inventory/right_arw");
    EXPECT_EQ(Global::current_bg, 2);
}

TEST_F(Navigation, AnArrowNamedWithANumberLeadsThere) {
    start();
    EXPECT_EQ(comp<lk::Sprite>("Bg1/arw3").order, 10);
    call_tap("Bg1/arw3");
    EXPECT_EQ(Global::current_bg, 3);
    EXPECT_TRUE(shown("Bg3"));
    EXPECT_FALSE(shown("Bg1"));
}

TEST_F(Navigation, AnArrowWithoutAUsableNumberLeavesTheBackgroundUnchanged) {
    // The number has to be the whole rest of the name: arw and arwx have none, and arw3b is not
    // read as 3. arw9 has a number, yet it too must leave the player in Bg1.
    for (std::string name : {"arw", "arwx", "arw3b", "arw9"}) {
        SCOPED_TRACE(name);
        log->lines.clear();
        fresh_process_state();
        start({}, [&](lk::Node& root) { root.find("Bg1/arw3")->set_name(name); });
        call_tap("Bg1/" + name);
        EXPECT_EQ(Global::current_bg, 1);
        EXPECT_TRUE(shown("Bg1"));
        EXPECT_TRUE(logged(lk::LogLevel::warning, "Bgmove " + name));
        EXPECT_EQ(count_clip("bgmove.wav"), 0);
        // The move still ends, so the arrows keep working.
        run(0.25f);
        EXPECT_TRUE(Global::mouse_enabled);
        EXPECT_EQ(Bgmove::bgmove_enable, 0);
        // The recorded sounds belong to the fixture and outlive each start, so they are emptied
        // for the next name's count.
        platform.audio_.events.clear();
    }
}

TEST_F(Navigation, FirstEntryMarksItsCluesSavingForEach) {
    start();
    int before = saves();
    call_tap("inventory/right_arw");
    EXPECT_FALSE(Global::seen_arr[3]);  // the start hook runs on the frame after the node is shown
    run(0.05f);
    EXPECT_TRUE(Global::seen_arr[3]);
    EXPECT_TRUE(Global::seen_arr[7]);
    EXPECT_FALSE(Global::seen_arr[5]);
    EXPECT_EQ(saves() - before, 3);  // the enable hook's save and one per clue

    // Entering again runs only the enable hook: the clues are not marked again.
    Global::seen_arr.set(3, false);
    run(0.25f);
    call_tap("inventory/left_arw");
    run(0.25f);
    before = saves();
    call_tap("inventory/right_arw");
    run(0.05f);
    // Cleared by hand above, since a flag still set from the first entry could not show whether it
    // was marked again.
    EXPECT_FALSE(Global::seen_arr[3]);
    EXPECT_EQ(saves() - before, 1);
}

TEST_F(Navigation, ANewPlaceAsksForItsAdOnlyOnFirstEntry) {
    // On the phone a new place asks the ad manager for an interstitial.
    AdCallCounter ads;
    lk::Settings phone;
    phone.platform = lk::PlatformId::android;
    start(phone);
    // The counter has stood in Global::ads_link since its construction, before the start, so a
    // request by the starting background would show here.
    EXPECT_EQ(ads.interstitials, 0);
    call_tap("Bg1/arw3");
    run(0.25f);
    EXPECT_EQ(ads.interstitials, 1);
    call_tap("inventory/left_arw");
    run(0.25f);
    call_tap("Bg1/arw3");
    run(0.25f);
    // Confirms that the second entry took place; otherwise an unchanged count could come from a
    // refused tap.
    EXPECT_EQ(Global::current_bg, 3);
    EXPECT_EQ(ads.interstitials, 1);
}

TEST_F(Navigation, TheAreaMapMarksOnlyUnfinishedSpots) {
    start();
    auto& bg = comp<Bg_Enter>("Bg1");
    // Child 1 (zoom4) waits for code4; child 2 is an arrow; child 3 (zoom6) has no end condition.
    bg.Area_viewer_fun();
    // Markers are numbered by child position, not by zoom number: zoom4 is child 1 and gets Area1.
    lk::Node& marker = at("Area_Shower/Area1");
    EXPECT_TRUE(marker.active_self());
    EXPECT_NEAR(marker.position().x, at("Bg1/zoom4").position().x, 1e-4);
    EXPECT_NEAR(marker.position().y, at("Bg1/zoom4").position().y, 1e-4);
    EXPECT_EQ(marker.local_scale(), (lk::Vec3{0.6f, 0.6f, 0.6f}));
    EXPECT_TRUE(marker.get<lk::ParticleEffect>()->is_playing());
    EXPECT_FALSE(shown("Area_Shower/Area3"));

    // Hidden by hand, so that after code 4 is set the second call has to leave it hidden; a marker
    // still up from the first call would blur the result.
    marker.set_active(false);
    Global::code_arr.set(4);
    bg.Area_viewer_fun();
    EXPECT_FALSE(marker.active_self());
}

TEST_F(Navigation, ThePlayerTurnsBetweenBackgroundsByPressingTheArrows) {
    start();
    lk::Vec3 rest = at("inventory/right_arw").local_scale();
    // press and release go through the pointer, so unlike call_press they also depend on the arrow
    // being reachable on screen.
    press("inventory/right_arw");
    EXPECT_EQ(Bgmove::bgmove_enable, 1);
    run(0.12f);
    EXPECT_NEAR(at("inventory/right_arw").local_scale().x, rest.x * 0.9f, 1e-3);
    release("inventory/right_arw");
    EXPECT_EQ(Global::current_bg, 2);
    EXPECT_TRUE(shown("Bg2"));
    EXPECT_FALSE(shown("Bg1"));
    EXPECT_EQ(count_clip("bgmove.wav"), 1);

    // While the move runs the arrow back takes no press.
    tap("inventory/left_arw");
    EXPECT_EQ(Global::current_bg, 2);
    run(0.25f);
    tap("inventory/left_arw");
    EXPECT_EQ(Global::current_bg, 1);
    run(0.25f);
    tap("Bg1/arw3");
    EXPECT_EQ(Global::current_bg, 3);
    EXPECT_TRUE(shown("Bg3"));
}

TEST_F(Navigation, AnArrowReleasedAfterInputClosedByThePlayerStillWorksAfterwards) {
    start();
    lk::Vec3 rest = at("inventory/right_arw").local_scale();
    press("inventory/right_arw");
    Global::mouse_enabled = false;  // another action closed the gate in between
    release("inventory/right_arw");
    EXPECT_EQ(Global::current_bg, 1);
    EXPECT_EQ(Bgmove::bgmove_enable, 0);
    run(0.12f);
    EXPECT_NEAR(at("inventory/right_arw").local_scale().x, rest.x, 1e-3);

    Global::mouse_enabled = true;
    tap("inventory/right_arw");
    EXPECT_EQ(Global::current_bg, 2);
}

TEST_F(Navigation, ClueListsTolerateSpacesAndSkipWhatIsNotAClue) {
    // seen lists the clues that must be marked, and nothing else may be. From "3,,x,315,-1,7" only
    // 3 and 7 remain: the empty entry, the letter and the two unusable numbers are dropped with a
    // warning, and reading goes on to the 7. 99999999999 does not fit a 32-bit int and marks none.
    struct Case {
        const char* list;
        std::vector<int> seen;
        bool warned;
    };
    const Case cases[] = {
        {"3, 7", {3, 7}, false},
        {" 12 ", {12}, false},
        {"3,,x,315,-1,7", {3, 7}, true},
        {"99999999999", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        fresh_process_state();
        log->lines.clear();
        // Set before the scene goes live, and Bg2 is not entered until the tap, so its start hook
        // reads this list.
        start({}, [&](lk::Node& root) { root.find("Bg2")->get<Bg_Enter>()->seen_true = c.list; });
        call_tap("inventory/right_arw");
        // Taken after the tap, so the enable hook's save is already counted and the difference is
        // one per clue: 2 for "3, 7", where the first-entry test sees 3.
        int before = saves();
        frame();  // the start hook of Bg2
        for (int n : c.seen)
            EXPECT_TRUE(Global::seen_arr[n]) << n;
        EXPECT_EQ(Global::seen_arr.count(), static_cast<int>(c.seen.size()));
        EXPECT_EQ(saves() - before, static_cast<int>(c.seen.size()));
        EXPECT_EQ(logged(lk::LogLevel::warning, "Bg_Enter Bg2 seen_true"), c.warned);
    }
}
