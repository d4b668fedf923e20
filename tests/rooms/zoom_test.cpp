/*
 * Drives the zoom hotspots of a room inside a complete world and checks what is visible, what is
 * saved and what the shared state holds. A press on a hotspot requests a screen capture, the next
 * frame turns it into Global::ss_scale, and the release opens the view in place of the room.
 * Solving goes the other way: hide_show_fun brings the room back at once, while the finished look
 * and the ending arrive later and need run() to pass the time. Much of this state is static in
 * Global and Zoom_Touch, so a test that starts several times calls fresh_process_state before each
 * start.
 */
#include <algorithm>

#include "outreach/my_screenshot.h"
#include "platform/physics/box_collider.h"
#include "platform/render/animation.h"
#include "platform/render/particles.h"
#include "rooms/zoom_touch.h"
#include "rooms_world.h"

using namespace rooms_test;

namespace {
struct ZoomViews : RoomsWorld {
    bool collider_on(const std::string& path) { return comp<lk::BoxCollider>(path).enabled(); }
    bool played_clip(const std::string& clip) const {
        // One copy of the list serves both begin and end; two separate calls could give iterators
        // into two different lists.
        auto p = played();
        return std::find(p.begin(), p.end(), clip) != p.end();
    }
    // The solution of the open view, as a puzzle reports it.
    void solve_open_view() {
        // A view must be open here, since its number is read from current_zoom. With view 4 open
        // this sets entry 4 of code_arr, the same entry the restart test sets by hand, and the
        // closing step runs after it.
        Global::code_arr.set(Global::current_zoom);
        global().Zoom_Touch->hide_show_fun();
    }
};
}  // namespace

TEST_F(ZoomViews, AReleaseOpensTheViewInPlaceOfTheRoom) {
    start();
    // Saves are compared as a difference, so those made while starting do not count.
    int before = saves();
    call_tap("Bg1/zoom4");
    EXPECT_FALSE(shown("Bg1"));
    EXPECT_FALSE(shown("inventory/right_arw"));
    EXPECT_FALSE(shown("inventory/left_arw"));
    EXPECT_TRUE(shown("zoom_container/bg"));
    EXPECT_TRUE(shown("zoom_container/zoom_close"));
    EXPECT_TRUE(shown("zoom_container/zoom4"));
    EXPECT_FALSE(shown("zoom_container/zoom6"));
    EXPECT_EQ(Global::current_zoom, 4);
    EXPECT_TRUE(Global::zoom);
    // Global and Zoom_Touch each keep a static handle to the opened hotspot. Comparing addresses
    // shows that both refer to this very node.
    EXPECT_EQ(Global::current_zoom_mc.get(), &at("Bg1/zoom4"));
    EXPECT_EQ(Zoom_Touch::current_zoom_mc.get(), &at("Bg1/zoom4"));
    EXPECT_EQ(saves() - before, 1);
}

TEST_F(ZoomViews, TheCursorChangesOverAHotspotAndBackWhenTheViewOpens) {
    start();
    at("Bg1/zoom4").get<Zoom_Touch>()->on_pointer_enter({});
    EXPECT_EQ(platform.device_.cursor, "hand.svg");
    EXPECT_EQ(platform.device_.cursor_hot_spot, (lk::Vec2{4, 2}));
    call_tap("Bg1/zoom4");
    EXPECT_EQ(platform.device_.cursor, "arrow.svg");
    // The opening has already put the arrow back, so the pointer enters once more before the exit
    // is checked.
    at("Bg1/zoom4").get<Zoom_Touch>()->on_pointer_enter({});
    at("Bg1/zoom4").get<Zoom_Touch>()->on_pointer_exit({});
    EXPECT_EQ(platform.device_.cursor, "arrow.svg");
}

TEST_F(ZoomViews, EndConditionsThatHoldRefuseTheViewAndSwitchTheHotspotOff) {
    // The text "obj5" refers to entry 5 of obj_arr, which stays unset for the first tap and is set
    // before the second.
    start({},
          [](lk::Node& root) { root.find("Bg1/zoom4")->get<Zoom_Touch>()->zoom_end_conditions = "obj5"; });
    // Not yet met: the view opens and the hotspot stays on.
    call_tap("Bg1/zoom4");
    EXPECT_TRUE(Global::zoom);
    EXPECT_TRUE(collider_on("Bg1/zoom4"));
    call_tap("zoom_container/zoom_close");
    run(0.25f);

    Global::obj_arr.set(5);
    // The condition is now met, so this tap is refused and the same tap marks the hotspot solved
    // and disables its collider.
    call_tap("Bg1/zoom4");
    EXPECT_FALSE(Global::zoom);
    EXPECT_TRUE(shown("Bg1"));
    EXPECT_FALSE(shown("zoom_container/zoom4"));
    EXPECT_TRUE(comp<Zoom_Touch>("Bg1/zoom4").solved_zoom);
    EXPECT_FALSE(collider_on("Bg1/zoom4"));

    // Switched off, it takes no press any more.
    int captures = platform.capture_.requests;
    tap_where("Bg1/zoom4");
    // A press that reaches the hotspot requests a capture. The unchanged count therefore shows
    // that the press did not arrive, which a closed view alone would not prove.
    EXPECT_EQ(platform.capture_.requests, captures);
    EXPECT_FALSE(Global::zoom);
}

TEST_F(ZoomViews, ItsCluesAreSeenWhenItOpens) {
    // The clues are a comma-separated list of indexes: "3,8" marks entries 3 and 8 of seen_arr.
    start({}, [](lk::Node& root) { root.find("Bg1/zoom4")->get<Zoom_Touch>()->seen_true = "3,8"; });
    int before = saves();
    call_tap("Bg1/zoom4");
    EXPECT_TRUE(Global::seen_arr[3]);
    EXPECT_TRUE(Global::seen_arr[8]);
    EXPECT_EQ(saves() - before, 3);  // the opening's save and one per clue
}

TEST_F(ZoomViews, AReleaseThatMayNotOpenOpensNothing) {
    struct Case {
        const char* what;
        // Runs after start, so it changes a room that is already running.
        std::function<void()> set_up;
        // Saves expected although nothing opens: a release still saves once with input off or the
        // view solved, but not while the menu is open.
        int saves;
    };
    const Case cases[] = {
        {"input off", [] { Global::mouse_enabled = false; }, 1},
        {"view solved", [] { Global::code_arr.set(4); }, 1},
        {"menu open", [] { Global::menu_open = true; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a reset the cases would leak into each other: entry 4 of code_arr, set by the
        // second case, would also refuse the view in the third and hide the effect of the menu.
        fresh_process_state();
        start();
        c.set_up();
        int before = saves();
        call_tap("Bg1/zoom4");
        EXPECT_FALSE(Global::zoom);
        EXPECT_TRUE(shown("Bg1"));
        EXPECT_FALSE(shown("zoom_container/zoom4"));
        EXPECT_EQ(saves() - before, c.saves);
    }
}

TEST_F(ZoomViews, TheSolutionBringsBackTheRoomAndTheFinishedLookAfterItsDelay) {
    start();
    call_tap("Bg1/zoom4");
    // Read after the opening, so the difference of one belongs to the solution alone.
    int progress = Global::progress_count;
    solve_open_view();
    EXPECT_EQ(Global::progress_count, progress + 1);
    // No time has passed since the solution: room, backdrop, view and collider must all have
    // changed within that one call.
    EXPECT_TRUE(shown("Bg1"));
    EXPECT_FALSE(shown("zoom_container/bg"));
    EXPECT_FALSE(shown("zoom_container/zoom_close"));
    EXPECT_FALSE(shown("zoom_container/zoom4"));
    EXPECT_FALSE(collider_on("Bg1/zoom4"));
    EXPECT_FALSE(shown("Bg1/zoom4/panel"));  // no animation: hidden at once
    auto& fx = comp<lk::ParticleEffect>("effects");
    EXPECT_TRUE(fx.is_playing());
    // The effect node is shared by the room, so it has to be moved to the solved hotspot before it
    // plays.
    EXPECT_NEAR(at("effects").position().x, at("Bg1/zoom4").position().x, 1e-4);

    // The finished look waits for hide_show_time (1.5 s).
    run(1.4f);
    EXPECT_FALSE(shown("Bg1/zoom4/object"));
    EXPECT_FALSE(shown("Bg1/drawer"));
    // The two runs bracket the delay: 1.4 s is still before 1.5 s, and 1.4 + 0.2 = 1.6 s is past
    // it.
    run(0.2f);
    EXPECT_TRUE(shown("Bg1/zoom4/object"));
    EXPECT_TRUE(shown("Bg1/drawer"));
    EXPECT_FALSE(shown("Bg1/cover"));
    // The character and the closing sound belong to the ending, which the tests below bring about
    // by setting char_scale. It is left alone here, so neither may appear.
    EXPECT_FALSE(shown("Bg1/zoom4/char"));
    EXPECT_FALSE(played_clip("gameover.wav"));
}

TEST_F(ZoomViews, AQuickObjectShowsAtOnceAndAnAnimatedPanelPlays) {
    start({}, [](lk::Node& root) {
        // With this flag the object must be visible straight after the solution, which is why this
        // test never calls run().
        root.find("Bg1/zoom4")->get<Zoom_Touch>()->quick_object_show = true;
        auto& anim = root.find("Bg1/zoom4/panel")->add<lk::Animation>();
        lk::Animation::Clip clip;
        clip.name = "open";
        // The track turns the panel by 90 degrees over half a second, so the clip is still playing
        // when it is checked.
        clip.tracks.push_back({"", "rotation", {{0, {0, 0, 0}}, {0.5f, {0, 0, 90}}}});
        anim.clips.push_back(clip);
    });
    call_tap("Bg1/zoom4");
    solve_open_view();
    EXPECT_TRUE(shown("Bg1/zoom4/object"));
    // A panel with an animation stays visible to play it, whereas the plain panel of the test
    // above is hidden at once.
    EXPECT_TRUE(shown("Bg1/zoom4/panel"));
    EXPECT_TRUE(comp<lk::Animation>("Bg1/zoom4/panel").is_playing("open"));
}

TEST_F(ZoomViews, TheLastViewPlaysTheEndingThenTheCompletionPage) {
    for (bool package : {false, true}) {
        SCOPED_TRACE(package ? "package build" : "app");
        fresh_process_state();
        // These two lists belong to the platform object and are emptied by hand. Otherwise the
        // sound from the first pass would break the check in the second that it has not played
        // yet.
        platform.audio_.events.clear();
        platform.host_.calls.clear();
        lk::Settings settings;
        settings.platform = package ? lk::PlatformId::web : lk::PlatformId::desktop;
        start(settings, [package](lk::Node& root) {
            // This value does two things: it makes the solution of this hotspot lead to the
            // ending, and it is the scale the character grows to.
            root.find("Bg1/zoom4")->get<Zoom_Touch>()->char_scale = 2;
            root.get<Global>()->package_build = package;
        });
        // Taken before the ending moves the page, so that its final height can be compared with
        // where it was laid out.
        lk::Vec3 home = at("complete").local_position();
        call_tap("Bg1/zoom4");
        solve_open_view();
        Global::mouse_enabled = false;  // as the puzzle leaves it until its own end
        // The ending starts about one second after the solution: nothing has happened at 0.96 s,
        // and at 0.96 + 0.06 = 1.02 s the sound, page and character are all there.
        run(0.96f);
        EXPECT_FALSE(played_clip("gameover.wav"));
        EXPECT_FALSE(shown("complete"));
        run(0.06f);
        EXPECT_TRUE(played_clip("gameover.wav"));
        EXPECT_TRUE(shown("complete"));
        EXPECT_TRUE(shown("Bg1/zoom4/char"));
        // Now at 1.54 s, about half a second into the ending, the character has reached its full
        // scale.
        run(0.52f);
        EXPECT_NEAR(at("Bg1/zoom4/char").local_scale().x, 2, 1e-3);
        // Now at 2.04 s, about a second into the ending, the page has arrived at its own height
        // and scale, and what follows it is still hidden.
        run(0.5f);
        EXPECT_NEAR(at("complete").local_position().y, home.y, 1e-3);
        EXPECT_NEAR(at("complete").local_scale().x, 100, 1e-3);
        EXPECT_FALSE(shown("AndroidComplete"));
        // At 3.04 s the room and its surroundings are gone and input is back on, although the test
        // had switched it off.
        run(1.0f);
        EXPECT_FALSE(shown("Bg1"));
        EXPECT_FALSE(shown("inventory"));
        EXPECT_FALSE(shown("Box"));
        EXPECT_FALSE(shown("Left_menu"));
        EXPECT_FALSE(shown("complete"));
        EXPECT_TRUE(Global::mouse_enabled);
        // The two builds end differently: the app shows its own completion page, while the package
        // build leaves it hidden and sends its host exactly one message.
        EXPECT_EQ(shown("AndroidComplete"), !package);
        EXPECT_EQ(platform.host_.count("send_message_fun(Quillmoor_1,game_completed,game_completed)"),
                  package ? 1 : 0);
    }
}

TEST_F(ZoomViews, ASolvedViewShowsItsFinishedLookAfterARestartAndStaysShut) {
    fresh_process_state();
    Global::code_arr.set(4);  // as loaded from the save file
    // The entry is already set when the room starts, and no time is run afterwards. The finished
    // look must therefore come from the start itself, without the delay that follows a solution.
    start();
    EXPECT_FALSE(shown("Bg1/zoom4/panel"));
    EXPECT_TRUE(shown("Bg1/zoom4/object"));
    EXPECT_TRUE(shown("Bg1/drawer"));
    EXPECT_FALSE(shown("Bg1/cover"));
    EXPECT_FALSE(collider_on("Bg1/zoom4"));
    call_tap("Bg1/zoom4");
    EXPECT_FALSE(Global::zoom);
    EXPECT_TRUE(shown("Bg1"));
    // An unsolved hotspot beside it starts closed.
    EXPECT_TRUE(shown("Bg1/zoom6/panel"));
    EXPECT_FALSE(shown("Bg1/zoom6/object"));
}

TEST_F(ZoomViews, TheCaptureTakenAtThePressScalesTheBackdrop) {
    start({}, [](lk::Node& root) {
        // The x scale differs from y and z, so a mix-up of the axes would show in the results
        // below.
        root.find("zoom_container/bg")->set_local_scale({2, 1, 1});
        root.get<Global>();
    });
    Global::screen_fit = 0.5f;
    call_press("Bg1/zoom4");
    EXPECT_EQ(platform.capture_.requests, 1);
    EXPECT_FLOAT_EQ(Global::ss_scale, 1);  // the capture ends on a later frame
    frame();
    // The container's own rectangle is 360 units tall (its scale of 2 does not count) and the
    // capture 720 pixels: a factor of 0.5.
    EXPECT_FLOAT_EQ(Global::ss_scale, 0.5f);
    call_release("Bg1/zoom4");
    lk::Vec3 s = at("zoom_container/bg").local_scale();
    // The release combines the capture factor, the container's own scale and screen_fit: x is 100
    // * 0.5 * 2 / 0.5 = 200 and y is 100 * 0.5 * 1 / 0.5 = 100. The z scale is not divided by
    // screen_fit and comes to 50.
    EXPECT_NEAR(s.x, 100 * 0.5f * 2 / 0.5f, 1e-3);
    EXPECT_NEAR(s.y, 100 * 0.5f * 1 / 0.5f, 1e-3);
    EXPECT_NEAR(s.z, 100 * 0.5f, 1e-3);
    // The part that does not depend on the capture: the container's x scale over screen_fit, 2 /
    // 0.5 = 4.
    EXPECT_FLOAT_EQ(Zoom_Touch::zoombg_scaleX, 4);

    // Worked out once per run: a later opening keeps the backdrop's scale.
    call_tap("zoom_container/zoom_close");
    run(0.25f);
    // A capture of 180 pixels gives the factor 360 / 180 = 2, four times the first one.
    platform.capture_.height = 180;
    call_press("Bg1/zoom6");
    frame();
    EXPECT_FLOAT_EQ(Global::ss_scale, 2);
    call_release("Bg1/zoom6");
    EXPECT_TRUE(shown("zoom_container/zoom6"));
    // Still 200. Worked out again with the new factor, it would be 100 * 2 * 4 = 800.
    EXPECT_NEAR(at("zoom_container/bg").local_scale().x, s.x, 1e-3);
}

TEST_F(ZoomViews, EveryCaptureEndsOnceAndTheNewestIsShown) {
    start();
    auto& shot = comp<MyScreenShot>("resources");
    // This first capture is taken at the default height and would give 0.5. Both are requested
    // before any frame runs, so they end together and the later one has to win.
    shot.Capture();
    platform.capture_.height = 180;  // half the container's height: a factor of 2
    shot.Capture();
    EXPECT_EQ(shot.pending_captures(), 2);
    frame();
    EXPECT_EQ(shot.pending_captures(), 0);
    // The number in the image name is that of the request, so 2 stands for the second capture.
    EXPECT_EQ(comp<lk::Image>("capture_box/capture_preview").image, "@capture/2");
    EXPECT_FLOAT_EQ(Global::ss_scale, 2);
    EXPECT_EQ(at("capture_box/capture_preview").local_scale(), (lk::Vec3{2, 2, 2}));
    // One more frame makes sure that the older capture does not replace the newer one afterwards.
    frame();
    EXPECT_EQ(comp<lk::Image>("capture_box/capture_preview").image, "@capture/2");
}

TEST_F(ZoomViews, ThePlayerOpensAViewByPressingAndReleasingItsHotspot) {
    start();
    pointer_hover("Bg1/zoom4");
    EXPECT_EQ(platform.device_.cursor, "hand.svg");
    press("Bg1/zoom4");
    EXPECT_EQ(platform.capture_.requests, 1);
    EXPECT_FALSE(Global::zoom);  // it opens on the release
    release("Bg1/zoom4");
    // The capture of this press ended before the release, so the backdrop is scaled by it.
    EXPECT_FLOAT_EQ(Global::ss_scale, 0.5f);
    // The z scale is compared because it depends on the capture factor alone, not on screen_fit.
    EXPECT_NEAR(at("zoom_container/bg").local_scale().z, 100 * 0.5f, 1e-3);
    EXPECT_TRUE(Global::zoom);
    EXPECT_EQ(Global::current_zoom, 4);
    EXPECT_TRUE(shown("zoom_container/zoom4"));
    EXPECT_TRUE(shown("zoom_container/zoom_close"));
    EXPECT_FALSE(shown("Bg1"));
    EXPECT_FALSE(shown("inventory/right_arw"));
    EXPECT_EQ(platform.device_.cursor, "arrow.svg");
}

TEST_F(ZoomViews, TheFinishedLookGoesToTheSolvedHotspotEvenIfAnotherViewOpensMeanwhile) {
    start({}, [](lk::Node& root) { root.find("Bg1/zoom4")->get<Zoom_Touch>()->char_scale = 2; });
    tap("Bg1/zoom4");
    solve_open_view();
    Global::zoom = false;  // as the puzzle leaves them right after the solution
    Global::mouse_enabled = true;
    // At 0.3 s neither the ending (about 1 s) nor the finished look (1.5 s) is due, so both are
    // still waiting when the other view opens.
    run(0.3f);
    tap("Bg1/zoom6");
    // An assertion that stops the test, because the checks below mean nothing unless the second
    // view is really open.
    ASSERT_TRUE(shown("zoom_container/zoom6"));
    // The static handle has moved on to the second hotspot. Delayed work that read it when due
    // would change the wrong one, so the solved hotspot has to be remembered from the time of the
    // solution.
    EXPECT_EQ(Zoom_Touch::current_zoom_mc.get(), &at("Bg1/zoom6"));

    // 0.3 + 1.3 = 1.6 s after the solution, past both delays.
    run(1.3f);
    EXPECT_TRUE(shown("Bg1/zoom4/object"));
    EXPECT_FALSE(shown("Bg1/zoom4/panel"));
    EXPECT_TRUE(shown("Bg1/drawer"));
    EXPECT_FALSE(shown("Bg1/cover"));
    // The ending started at the solved hotspot too.
    EXPECT_TRUE(shown("Bg1/zoom4/char"));
    EXPECT_TRUE(shown("complete"));
    // The view opened meanwhile keeps its closed look.
    EXPECT_TRUE(shown("Bg1/zoom6/panel"));
    EXPECT_FALSE(shown("Bg1/zoom6/object"));
}

TEST_F(ZoomViews, AHotspotWithoutItsViewStillMarksItsCluesAndOpensNothing) {
    start({}, [](lk::Node& root) {
        lk::Node& spot = *root.find("Bg1/zoom6");
        // After the renaming no view in the container matches the hotspot's name, while its clue
        // and its handlers are kept.
        spot.set_name("zoom9");
        spot.get<Zoom_Touch>()->seen_true = "5";
    });
    tap("Bg1/zoom9");
    EXPECT_TRUE(Global::seen_arr[5]);
    EXPECT_FALSE(Global::zoom);
    EXPECT_TRUE(shown("Bg1"));
    // The backdrop stays hidden too; shown without a view, it would cover the room with nothing to
    // solve.
    EXPECT_FALSE(shown("zoom_container/bg"));
    EXPECT_TRUE(logged(lk::LogLevel::warning, "no view zoom9"));
}

TEST_F(ZoomViews, TheCaptureScaleIsTheContainerHeightOverTheCaptureHeight) {
    struct Case {
        float container_h;
        int capture_h;
        float factor;  // 1: the previous scale is kept
    };
    // 360 / 720 = 0.5 and 360 / 180 = 2. A height of zero on either side gives no usable factor,
    // so the scale of 1 from the fresh start remains.
    const Case cases[] = {{360, 720, 0.5f}, {360, 180, 2}, {0, 720, 1}, {360, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.container_h) + " / " + std::to_string(c.capture_h));
        fresh_process_state();
        start();
        comp<lk::Image>("capture_box").size.y = c.container_h;
        platform.capture_.height = c.capture_h;
        comp<MyScreenShot>("resources").Capture();
        frame();
        EXPECT_FLOAT_EQ(Global::ss_scale, c.factor);
        EXPECT_FLOAT_EQ(at("capture_box/capture_preview").local_scale().y, c.factor);
        // The picture is shown even where no factor could be worked out.
        EXPECT_FALSE(comp<lk::Image>("capture_box/capture_preview").image.empty());
    }
}
