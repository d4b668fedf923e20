/*
 * Presses and releases Click_fun buttons in the room scene and checks what is left behind: saves,
 * sounds, scales, opened addresses and the state of two gates. A press arms the guard
 * Click_fun::clk_enable, and a performed release closes Global::mouse_enabled; both open again
 * about 0.2 s later. A click that is not carried out must give the guard back at once, or the
 * other buttons would stay dead. Both gates are static and shared by all buttons, so tests wait
 * 0.25 s between clicks or set a gate by hand to look at the other alone.
 */
#include <algorithm>

#include "items/click_fun.h"
#include "platform/physics/box_collider.h"
#include "rooms/number_lock_link.h"
#include "rooms/url_opener.h"
#include "rooms_world.h"

using namespace rooms_test;

namespace {

// Stands in for the number lock puzzle under its buttons.
class FakeLock : public lk::Component, public NumberLockLink {
public:
    static void reflect(lk::Reflector<FakeLock>&) {}
    void click_fun(lk::Node& button) override { clicked.push_back(button.name()); }
    // The real skip closes input at once, as the puzzle's solution starts.
    void skip_fun() override {
        ++skips;
        Global::mouse_enabled = false;
    }
    std::vector<std::string> clicked;
    int skips = 0;
};

// Keeps the addresses instead of opening them, so a test can compare the exact string that was
// handed over.
class RecordingOpener : public rooms::PageUrlOpener {
public:
    void open(const std::string& address) override { opened.push_back(address); }
    std::vector<std::string> opened;
};

void add_buttons(lk::Node& root) {
    lk::Node& inv = *root.find("inventory");
    for (const char* name :
         {"share", "sound", "Web_logo", "Android_link", "Walkthrough", "ipanel_down", "home_btn"}) {
        lk::Node& b = inv.add_child(name);
        // A scale other than 1 tells relative sizes from fixed ones: a pressed share button goes
        // from 2 to 1.8, nine tenths of its own size, while home_btn is set to 0.6 whatever its
        // scale was.
        b.set_local_scale({2, 2, 1});
        b.add<Click_fun>();
        b.add_child("glow").set_active(false);
    }
    inv.find_child("sound")->add_child("off").set_active(false);
    lk::Node& zc = *root.find("zoom_container");
    lk::Node& skip = zc.add_child("skip");
    skip.set_local_position({-700, -300, 0});
    // The skip button gets a collider and a place of its own because the last test reaches it with
    // press() instead of call_press(). The other buttons added here are only used through the
    // call_ helpers.
    skip.add<lk::BoxCollider>().set_size({100, 100});
    skip.add<Click_fun>();
    lk::Node& lock_view = *zc.find_child("zoom4");
    lock_view.add<FakeLock>();
    lock_view.add_child("b1").add<Click_fun>();
}

struct Clicks : RoomsWorld {
    Clicks() { lk::Registry::instance().add<FakeLock>("FakeLock"); }
    // The opener is set for the whole process, so it is cleared after each test to keep one test's
    // recorder out of the next.
    ~Clicks() override { rooms::set_page_url_opener(nullptr); }
    void start_with_buttons(lk::Settings s = {}) { start(s, add_buttons); }
    FakeLock& lock() { return comp<FakeLock>("zoom_container/zoom4"); }
    int count_clip(const std::string& clip) const {
        // Held in a local so that begin and end belong to the same container.
        auto p = played();
        return static_cast<int>(std::count(p.begin(), p.end(), clip));
    }
};

}  // namespace

TEST_F(Clicks, TheCloseButtonOfAZoomViewReturnsToTheRoom) {
    start();
    call_tap("Bg1/zoom4");
    run(0.25f);
    int before = saves();
    call_tap("zoom_container/zoom_close");
    EXPECT_FALSE(Global::zoom);
    EXPECT_TRUE(shown("Bg1"));
    EXPECT_FALSE(shown("zoom_container/zoom4"));
    EXPECT_FALSE(shown("zoom_container/bg"));
    EXPECT_FALSE(shown("zoom_container/zoom_close"));
    EXPECT_TRUE(shown("inventory/right_arw"));  // the room's own arrows come back with it
    EXPECT_EQ(Global::current_zoom, 4);
    EXPECT_EQ(saves() - before, 2);  // the click's save and the room's own on showing
    EXPECT_EQ(count_clip("click.wav"), 1);
    EXPECT_FALSE(Global::mouse_enabled);
    run(0.1f);
    EXPECT_FALSE(Global::mouse_enabled);
    // Input was still closed at 0.1 s and must be open at 0.22 s, with the guard released as well.
    run(0.12f);
    EXPECT_TRUE(Global::mouse_enabled);
    EXPECT_EQ(Click_fun::clk_enable, 0);
}

TEST_F(Clicks, OneClickAtATimeUntilTheGuardComesBack) {
    start_with_buttons();
    call_tap("inventory/share");
    // Opening this gate by hand leaves the guard as the only thing that can stop the second
    // button. Its unchanged scale shows that not even the press animation began.
    Global::mouse_enabled = true;  // only the click guard holds now
    lk::Vec3 rest = at("inventory/sound").local_scale();
    call_tap("inventory/sound");
    EXPECT_FALSE(platform.audio_.paused());
    run(0.12f);
    EXPECT_EQ(at("inventory/sound").local_scale(), rest);

    run(0.12f);
    call_tap("inventory/sound");
    EXPECT_TRUE(platform.audio_.paused());
}

TEST_F(Clicks, APressWhoseReleaseIsNotPerformedGivesTheGuardBack) {
    start_with_buttons();
    call_press("inventory/share");
    run(0.12f);
    EXPECT_NEAR(at("inventory/share").local_scale().x, 1.8f, 1e-3);
    // Input closes between press and release, so the release performs nothing and saves nothing.
    // It still has to free the guard and let the button grow back from 1.8 to 2.
    Global::mouse_enabled = false;
    int before = saves();
    call_release("inventory/share");
    EXPECT_EQ(Click_fun::clk_enable, 0);
    EXPECT_EQ(saves(), before);
    run(0.12f);
    EXPECT_NEAR(at("inventory/share").local_scale().x, 2, 1e-3);

    Global::mouse_enabled = true;
    call_tap("inventory/sound");
    EXPECT_TRUE(platform.audio_.paused());
}

TEST_F(Clicks, TheSkipButtonOverANumberLockSkipsItAndFreesTheGuard) {
    start_with_buttons();
    at("zoom_container/zoom4").set_active(true);
    Global::current_zoom = 4;
    // The lock is skipped on the press already. The guard stays armed until the release, which
    // frees it without skipping a second time.
    call_press("zoom_container/skip");
    EXPECT_EQ(lock().skips, 1);
    EXPECT_EQ(Click_fun::clk_enable, 1);
    call_release("zoom_container/skip");  // input is off since the skip began
    EXPECT_EQ(Click_fun::clk_enable, 0);
    EXPECT_EQ(lock().skips, 1);

    // With the lock's view not shown the skip button is a plain button.
    Global::mouse_enabled = true;
    // current_zoom is still 4 here, so it is the hidden view that makes the button a plain one.
    at("zoom_container/zoom4").set_active(false);
    call_tap("zoom_container/skip");
    EXPECT_EQ(lock().skips, 1);
    EXPECT_FALSE(Global::mouse_enabled);
}

TEST_F(Clicks, ALockButtonHandsItsClickToTheLock) {
    start_with_buttons();
    at("zoom_container/zoom4").set_active(true);
    lk::Vec3 rest = at("zoom_container/zoom4/b1").local_scale();
    int before = saves();
    call_press("zoom_container/zoom4/b1");
    run(0.05f);
    EXPECT_EQ(at("zoom_container/zoom4/b1").local_scale(), rest);  // no press animation
    call_release("zoom_container/zoom4/b1");
    EXPECT_EQ(lock().clicked, (std::vector<std::string>{"b1"}));
    EXPECT_FALSE(Global::mouse_enabled);
    EXPECT_EQ(saves() - before, 1);
}

TEST_F(Clicks, AButtonHiddenWhilePressedGivesTheGuardBack) {
    start_with_buttons();
    call_press("inventory/share");
    // Hiding the button has to free the guard itself, as no release follows in this test;
    // otherwise the sound button below would not react.
    at("inventory/share").set_active(false);
    EXPECT_EQ(Click_fun::clk_enable, 0);
    call_tap("inventory/sound");
    EXPECT_TRUE(platform.audio_.paused());
}

TEST_F(Clicks, TheWalkthroughButtonActsOnlyInThePackageBuild) {
    for (bool package : {false, true}) {
        SCOPED_TRACE(package);
        // Both passes share the process, so static state is reset before each scene is built.
        fresh_process_state();
        MenuCallCounter menus;
        start_with_buttons();
        global().package_build = package;
        int before = saves();
        // In either build the click saves and closes input for a moment; only the call to the
        // walkthrough menu depends on package_build.
        call_tap("inventory/Walkthrough");
        EXPECT_EQ(menus.walkthrough, package ? 1 : 0);
        EXPECT_EQ(saves() - before, 1);
        EXPECT_FALSE(Global::mouse_enabled);
        run(0.25f);
        EXPECT_TRUE(Global::mouse_enabled);
        EXPECT_NEAR(at("inventory/Walkthrough").local_scale().x, 2, 1e-3);
    }
}

TEST_F(Clicks, TheSoundSwitchPressedTwiceIsBackWhereItWas) {
    start_with_buttons();
    call_tap("inventory/sound");
    EXPECT_TRUE(platform.audio_.paused());
    EXPECT_TRUE(shown("inventory/sound/off"));
    run(0.25f);
    call_tap("inventory/sound");
    EXPECT_FALSE(platform.audio_.paused());
    EXPECT_FALSE(shown("inventory/sound/off"));
}

TEST_F(Clicks, LinkButtonsOpenTheirAddresses) {
    start_with_buttons();
    // The name is stored without a scheme; the address that is opened carries one.
    Global::website_name = "games.example";  // start-up takes it from the settings file
    call_tap("inventory/Web_logo");
    run(0.25f);
    call_tap("inventory/Android_link");
    run(0.25f);
    EXPECT_EQ(platform.device_.opened_urls,
              (std::vector<std::string>{"https://games.example", "https://store.example/dev?id=latchkey"}));
    // A build that names no site opens nothing.
    Global::website_name.clear();
    call_tap("inventory/Web_logo");
    EXPECT_EQ(platform.device_.opened_urls.size(), 2u);
}

TEST_F(Clicks, OnTheWebTheAddressGoesToThePageAsAnArgument) {
    auto opener = std::make_shared<RecordingOpener>();
    rooms::set_page_url_opener(opener);
    lk::Settings web;
    web.platform = lk::PlatformId::web;
    start(web, [](lk::Node& root) {
        add_buttons(root);
        // The address contains characters that would end a quoted string in script text. It must
        // arrive unchanged, character for character, and the device's own way of opening addresses
        // must stay unused.
        root.get<Global>()->android = "https://store.example/a?b=');alert(1);//";
    });
    call_tap("inventory/Android_link");
    EXPECT_EQ(opener->opened, (std::vector<std::string>{"https://store.example/a?b=');alert(1);//"}));
    EXPECT_TRUE(platform.device_.opened_urls.empty());
}

TEST_F(Clicks, PressFeedbackAndSizesOfTheScrollAndHomeButtons) {
    start_with_buttons();
    Click_fun::clk_enable = 1;  // another click is armed: the press is ignored, the glow still shows
    call_press("inventory/share");
    EXPECT_TRUE(shown("inventory/share/glow"));
    call_release("inventory/share");
    EXPECT_FALSE(shown("inventory/share/glow"));
    // The release must not clear a guard its own press did not take, since that would let a second
    // click in while the first is still running.
    EXPECT_EQ(Click_fun::clk_enable, 1);
    Click_fun::clk_enable = 0;

    call_press("inventory/home_btn");
    EXPECT_EQ(at("inventory/home_btn").local_scale(), (lk::Vec3{0.6f, 0.6f, 1}));
    call_release("inventory/home_btn");
    EXPECT_EQ(at("inventory/home_btn").local_scale(), (lk::Vec3{0.7f, 0.7f, 1}));
    run(0.25f);

    call_press("inventory/ipanel_down");
    run(0.12f);
    EXPECT_NEAR(at("inventory/ipanel_down").local_scale().x, 0.8f, 1e-3);
    call_release("inventory/ipanel_down");
    EXPECT_EQ(at("inventory/ipanel_down").local_scale(), (lk::Vec3{1, 1, 1}));
    EXPECT_EQ(count_clip("click.wav"), 1);
    // The release put the size to 1 at once; waiting as long as the press animation took shows
    // that nothing pulls it back towards 0.8.
    run(0.12f);
    EXPECT_EQ(at("inventory/ipanel_down").local_scale(), (lk::Vec3{1, 1, 1}));
}

TEST_F(Clicks, ThePlayerClosesAViewWithItsCloseButton) {
    start();
    tap("Bg1/zoom4");
    run(0.25f);
    int before = saves();
    press("zoom_container/zoom_close");
    EXPECT_EQ(Click_fun::clk_enable, 1);
    run(0.12f);
    EXPECT_NEAR(at("zoom_container/zoom_close").local_scale().x, 0.9f, 1e-3);
    release("zoom_container/zoom_close");
    EXPECT_FALSE(Global::zoom);
    EXPECT_TRUE(shown("Bg1"));
    EXPECT_FALSE(shown("zoom_container/zoom4"));
    EXPECT_FALSE(shown("zoom_container/zoom_close"));
    EXPECT_EQ(count_clip("click.wav"), 1);
    EXPECT_GE(saves() - before, 1);

    // Input stays closed for 0.2 s: the hotspot right away opens nothing, a moment later it does.
    tap("Bg1/zoom4");
    EXPECT_FALSE(Global::zoom);
    run(0.25f);
    EXPECT_EQ(at("zoom_container/zoom_close").local_scale().x, 1);
    tap("Bg1/zoom4");
    EXPECT_TRUE(Global::zoom);
}

TEST_F(Clicks, TheSkipButtonPressedByThePlayerLeavesTheButtonsWorking) {
    start_with_buttons();
    tap("Bg1/zoom4");  // the view of the lock
    run(0.25f);
    press("zoom_container/skip");
    EXPECT_EQ(lock().skips, 1);
    release("zoom_container/skip");  // input is off since the skip began: not performed
    EXPECT_EQ(Click_fun::clk_enable, 0);
    EXPECT_EQ(lock().skips, 1);

    // The fake lock only closes input, so the test opens it again. The close button then works
    // only if the skip's guard was really freed.
    Global::mouse_enabled = true;  // as the solution leaves it
    tap("zoom_container/zoom_close");
    EXPECT_FALSE(Global::zoom);
    EXPECT_TRUE(shown("Bg1"));
}
