// The frame tick, the shared effects, the testing overlay, the sound table and the host calls.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "core_fixture.h"
#include "platform/input/input.h"

using namespace core_test;

struct Frame : CoreFixture {
    // Everything is wired before go_live at the end, so the start hooks and the first frame see a
    // complete scene. Nodes that a test later looks up by path must keep these names.
    void SetUp() override {
        auto& root = make_root();
        auto& menu = root.add_child("Left_menu");
        auto& loader = menu.add_child("Loader");
        bar = &loader.add<lk::Image>();
        // The height of 300 is what the percentage label's position is computed from.
        bar->size = {20, 300};
        bar->fill_amount = 0;
        menu.add_child("Area_Show");
        menu.add_child("Book");
        auto& sound = menu.add_child("Sound");
        for (int i = 0; i < 3; ++i)
            sound.add_child("icon" + std::to_string(i));
        g->Left_menu_mc = &menu;
        auto& label = root.add_child("percent");
        // The x of 55 is arbitrary but not zero, so a test can tell that the frame moves the label
        // only vertically.
        label.set_local_position({55, 0, 0});
        label.add<lk::TextLabel>();
        g->game_progress_mc = &label;
        auto& zc = root.add_child("zoom_container");
        zc.add_child("zoom_close");
        zc.add_child("bg").set_active(false);
        zc.add_child("bg_zoom");
        g->zoom_container = &zc;
        root.add_child("Exit").set_active(false);
        root.add_child("Bg1");
        root.add_child("inventory");
        auto& overlay = root.add_child("testing");
        overlay.add_child("view");
        for (const char* n : {"zoom", "clue", "i_remove", "hint", "total_Progress", "solve_Progress"})
            overlay.add_child(n).add<lk::TextLabel>();
        g->testing_mc = &overlay;
        auto& fx = root.add_child("fx");
        auto& cs = fx.add<Custom_Script>();
        open_fx = &fx.add_child("open").add<lk::ParticleEffect>();
        cs.open_eff = open_fx;
        collect_fx = &fx.add_child("collect").add<lk::ParticleEffect>();
        cs.obj_col_eff = collect_fx;
        g->Custom_Script = &cs;
        target = &root.add_child("target");
        target->set_local_position({300, -100, 0});
        go_live();
    }
    // A path that isn't in the scene gives null, which the two helpers below dereference without
    // checking. Pass them only paths that SetUp built.
    lk::Node* at(const char* path) { return world->root().find(path); }
    bool active(const char* path) { return at(path)->active_self(); }
    std::string label(const char* path) { return at(path)->get<lk::TextLabel>()->text; }

    lk::Image* bar = nullptr;
    lk::ParticleEffect* open_fx = nullptr;
    lk::ParticleEffect* collect_fx = nullptr;
    lk::Node* target = nullptr;
};

TEST_F(Frame, ThePercentageLabelFollowsTheBar) {
    struct Case {
        float fill;
        const char* text;
        bool shown;
    };
    // The label hides when the rounded figure is 0 or 100, not only at the exact ends: 0.004 is
    // 0.4 percent, reads "0%" and hides. Halves go to the even number, so 12.5 becomes 12 while
    // 13.5 becomes 14.
    for (Case c : {Case{0, "0%", false}, Case{1, "100%", false}, Case{0.004f, "0%", false},
                   Case{0.996f, "100%", false}, Case{0.5f, "50%", true}, Case{0.125f, "12%", true},
                   Case{0.135f, "14%", true}, Case{0.37f, "37%", true}}) {
        bar->fill_amount = c.fill;
        frame();
        EXPECT_EQ(label("percent"), c.text) << c.fill;
        EXPECT_EQ(active("percent"), c.shown) << c.fill;
        // The bar is centred on zero: a fill of 0.5 puts the label at 0, and 0.37 at 111 - 150 =
        // -39.
        EXPECT_FLOAT_EQ(at("percent")->local_position().y, 300 * c.fill - 150);
        EXPECT_FLOAT_EQ(at("percent")->local_position().x, 55);
    }
    // A fill outside 0..1 from the scene reads as empty or full.
    for (auto [fill, text, y] : {std::tuple{7.0f, "100%", 150.0f}, std::tuple{-3.0f, "0%", -150.0f},
                                 std::tuple{std::nanf(""), "0%", -150.0f}}) {
        // NaN needs its own row because it compares false with both limits, so an ordinary clamp
        // would let it through to the text and the position.
        bar->fill_amount = fill;
        frame();
        EXPECT_EQ(label("percent"), text) << fill;
        EXPECT_FALSE(active("percent")) << fill;
        EXPECT_FLOAT_EQ(at("percent")->local_position().y, y) << fill;
    }
}

TEST_F(Frame, ViewButtonsFollowTheOpenView) {
    struct Case {
        bool zoom, inner, book;
        bool close, area, book_btn;
    };
    // The close button and the book button appear with either kind of view, the area button only
    // with neither.
    for (Case c : {Case{false, false, false, false, true, false}, Case{true, false, false, true, false, true},
                   Case{false, true, false, true, false, true}}) {
        Global::zoom = c.zoom;
        Global::inner_open = c.inner;
        Global::book_open = c.book;
        frame();
        EXPECT_EQ(active("zoom_container/zoom_close"), c.close);
        EXPECT_EQ(active("Left_menu/Area_Show"), c.area);
        EXPECT_EQ(active("Left_menu/Book"), c.book_btn);
    }
    EXPECT_EQ(at("zoom_container/zoom_close")->local_scale(), (lk::Vec3{100, 100, 1}));
    // The clue book over a view hides only the close button.
    Global::zoom = true;
    // Both flags are on together here, a combination the table above leaves out.
    Global::book_open = true;
    frame();
    EXPECT_FALSE(active("zoom_container/zoom_close"));
    EXPECT_FALSE(active("Left_menu/Area_Show"));
    EXPECT_TRUE(active("Left_menu/Book"));
    // The node beside the backdrop follows it while a view is open.
    EXPECT_FALSE(active("zoom_container/bg_zoom"));
    // Up to here the backdrop was inactive, as SetUp left it, while bg_zoom started active. The
    // check above therefore shows that the frame switched it off, and the one below that it comes
    // back.
    at("zoom_container/bg")->set_active(true);
    frame();
    EXPECT_TRUE(active("zoom_container/bg_zoom"));
}

TEST_F(Frame, TheBackKeyOpensExitFromAnyView) {
    for (bool in_zoom : {false, true}) {
        Global::zoom = in_zoom;
        // The previous round changed which nodes are active, so both are put back to a known state
        // before the key is pressed.
        at("Exit")->set_active(false);
        at("Bg1")->set_active(true);
        // The key press takes effect in the frame that follows.
        world->input().back_key();
        frame();
        EXPECT_TRUE(active("Exit")) << in_zoom;
        EXPECT_FALSE(active("inventory"));
        EXPECT_FALSE(active("Left_menu"));
        // Closing has to undo what opening hid, or the player would be left without an inventory.
        g->ui_popup_close(*at("Exit"));
        EXPECT_FALSE(active("Exit"));
        EXPECT_TRUE(active("inventory"));
    }
}

TEST_F(Frame, SoundSwitchesLetOnlyTheMusicThrough) {
    // With effects off, the click is dropped and the music still starts.
    Global::vfx_sound = false;
    g->Play_Sound("Clk_snd");
    EXPECT_TRUE(played().empty());
    g->Play_Sound("Bg_snd");
    EXPECT_EQ(played(), std::vector<std::string>{"sounds/Bg_snd.wav"});
    // While paused nothing starts, the music included.
    g->game_pause_status(0);
    Global::vfx_sound = true;
    g->Play_Sound("Bg_snd");
    g->Play_Sound("Clk_snd");
    // Still the single music start from before the pause.
    EXPECT_EQ(played().size(), 1u);
    g->game_pause_status(1);
    g->Play_Sound("Clk_snd");
    EXPECT_EQ(played().back(), "sounds/Clk_snd.wav");
}

TEST_F(Frame, SoundNamesAreExact) {
    g->Play_Sound("CLK_SND");
    EXPECT_TRUE(logged(lk::LogLevel::warning, "Sound:CLK_SNDnot found!"));
    g->Stop_Sound("nothing");
    EXPECT_TRUE(logged(lk::LogLevel::warning, "Sound:nothingnot found!"));
    // These two differ only in the case of the first letter and are separate entries, so ignoring
    // case would play the wrong clip for one of them.
    g->Play_Sound("clk_snd");
    g->Play_Sound("Clk_snd");
    EXPECT_EQ(played(), (std::vector<std::string>{"sounds/clk_snd.wav", "sounds/Clk_snd.wav"}));
    // An ASSERT, because the next line dereferences the source.
    ASSERT_TRUE(am->find_sound("Bg_snd")->source);
    EXPECT_TRUE(am->find_sound("Bg_snd")->source->loop);
}

TEST_F(Frame, SoundModesFromTheHost) {
    struct Case {
        int mode;
        bool music, vfx;
        int icon;  // -1: icons untouched
        std::vector<std::string> events;
    };
    // The order matters, since each mode starts from the state the last one left. Mode 1 stops
    // before it plays, so the music restarts instead of doubling. Mode 4 touches neither icons nor
    // playback.
    std::vector<Case> cases = {
        {2, false, true, 1, {"stop"}},
        {3, false, false, 2, {"stop"}},
        {1, true, true, 0, {"stop", "play"}},
        {4, true, true, -1, {}},
    };
    for (auto& c : cases) {
        platform->audio_.events.clear();
        g->game_music_control(c.mode);
        // The mode number itself is kept in each case, including 4, which plays and stops nothing.
        EXPECT_EQ(Global::main_music_val, c.mode);
        EXPECT_EQ(Global::bg_music, c.music) << c.mode;
        EXPECT_EQ(Global::vfx_sound, c.vfx) << c.mode;
        std::vector<std::string> events;
        for (auto& e : platform->audio_.events)
            events.push_back(e.what);
        EXPECT_EQ(events, c.events) << c.mode;
        if (c.icon >= 0) {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(at("Left_menu/Sound")->child(i)->active_self(), i == c.icon);
        }
    }
    // In mode 3 the music still plays when asked.
    g->game_music_control(3);
    platform->audio_.events.clear();
    g->Play_Sound("Bg_snd");
    EXPECT_EQ(played(), std::vector<std::string>{"sounds/Bg_snd.wav"});
    // Covers all the mode changes so far, which ran with package_build off.
    EXPECT_TRUE(platform->host_.calls.empty());  // no messages outside a host build
    g->package_build = true;
    g->game_music_control(4);
    EXPECT_EQ(platform->host_.calls, std::vector<std::string>{"send_message_fun(Quillmoor_1,music,4)"});

    // The rows run in order on one flag, so 7 following 1 shows that it doesn't turn effects off,
    // not that it turns them on.
    for (auto [value, after] :
         {std::pair{0, false}, std::pair{2, false}, std::pair{1, true}, std::pair{7, true}}) {
        g->game_vfx_control(value);
        EXPECT_EQ(Global::vfx_sound, after) << value;
    }
}

TEST_F(Frame, InputGateAndScrollCalls) {
    Global::mouse_enabled = false;
    // The method is named by text and due after 0.2 s. The checks at 0.1 s and 0.25 s fall on
    // either side of that.
    g->invoke("mouse_enab_fun", 0.2f);
    run_for(0.1f);
    EXPECT_FALSE(Global::mouse_enabled);
    run_for(0.15f);
    EXPECT_TRUE(Global::mouse_enabled);
    // Allowing the box to move also has to leave it marked as not moving.
    Global::i_box_move = false;
    g->i_box_move_enab_fun();
    EXPECT_TRUE(Global::i_box_move);
    EXPECT_FALSE(Global::ibox_moving);
}

TEST_F(Frame, ShakeMovesTheScreenAndPutsItBack) {
    lk::Vec3 home = world->root().local_position();
    // One frame passes between the two calls, so the screen may already be displaced when the
    // second arrives. If that call took the current position as home, the screen would end up
    // shifted.
    g->shake_effect();
    frame();
    g->shake_effect();  // a second refusal while the first still shakes
    bool moved = false;
    float furthest = 0;
    for (int i = 0; i < 40; ++i) {
        frame();
        // Measured from home on each frame, since the offset may change direction at any time.
        lk::Vec3 d = world->root().local_position() - home;
        moved = moved || d.length() > 0;
        furthest = std::max(furthest, d.length());
        EXPECT_EQ(d.z, 0);
    }
    EXPECT_TRUE(moved);
    // Each axis moves by at most 0.1, so the furthest point is the corner of that square, about
    // 0.141 away. The small addition absorbs float rounding.
    EXPECT_LE(furthest, 0.1f * std::sqrt(2.0f) + 1e-5f);
    // Compared exactly: the saved position has to be put back, because undoing the offsets by
    // arithmetic could leave a rounding error.
    EXPECT_EQ(world->root().local_position(), home);
    // Each call vibrates the device, including the one made while the screen was already shaking.
    EXPECT_EQ(platform->device_.vibrations, 2);
}

TEST_F(Frame, EffectsPlayAtTheNode) {
    g->open_eff_fun(*target);
    EXPECT_TRUE(open_fx->is_playing());
    // World positions are compared, because the effect and the target have different parents and
    // their local positions can't be set against each other.
    EXPECT_NEAR(open_fx->node().position().x, target->position().x, 1e-5);
    EXPECT_NEAR(open_fx->node().position().y, target->position().y, 1e-5);
    g->obj_col_eff_fun(world->root());
    EXPECT_TRUE(collect_fx->is_playing());
    EXPECT_NEAR(collect_fx->node().position().x, 0, 1e-5);
}

TEST_F(Frame, TestingOverlay) {
    g->testing = true;
    Global::zoom = true;
    // With a view open, each argument has a line of its own in the overlay.
    g->test_fun("15", true, "7,12", 3);
    EXPECT_TRUE(active("testing"));
    EXPECT_TRUE(active("testing/view"));
    EXPECT_EQ(label("testing/zoom"), "Zoom-15");
    EXPECT_EQ(label("testing/clue"), "Clue-True");
    EXPECT_EQ(label("testing/i_remove"), "Remove-7,12");
    EXPECT_EQ(label("testing/hint"), "Hint-3");
    Global::zoom = false;
    // With no view open, the first argument moves to the clue line as the hint being shown and the
    // other lines are blanked, so nothing from the last view lingers.
    g->test_fun("4", false, "", 0);
    EXPECT_FALSE(active("testing/view"));
    EXPECT_EQ(label("testing/zoom"), "");
    EXPECT_EQ(label("testing/clue"), "Hint Showing-4");
    EXPECT_EQ(label("testing/hint"), "");
    // 10 of 40 steps gives 0.25. The fraction is stored at once, but the bar takes time to reach
    // it, hence the wait before the bar and its label are checked.
    g->total_progress_count = 40;
    Global::progress_count = 10;
    g->progress_testing_show();
    EXPECT_EQ(label("testing/total_Progress"), "%-40");
    EXPECT_EQ(label("testing/solve_Progress"), "%-10");
    EXPECT_FLOAT_EQ(Global::game_progress, 0.25f);
    run_for(1.1f);
    EXPECT_NEAR(bar->fill_amount, 0.25f, 1e-5);
    EXPECT_EQ(label("percent"), "25%");

    // Switching testing off hides the overlay and stops updates to it. The old texts staying put,
    // "%-10" and not 11, shows that the calls returned without writing.
    g->testing = false;
    Global::progress_count = 11;
    g->test_fun("9", true, "", 1);
    EXPECT_FALSE(active("testing"));
    EXPECT_EQ(label("testing/clue"), "Hint Showing-4");
    g->progress_testing_show();
    EXPECT_EQ(label("testing/solve_Progress"), "%-10");
}

TEST_F(Frame, ProgressWithNoStepsConfiguredStaysEmpty) {
    // Three steps over a total of zero would divide to infinity and fill the bar, so this case
    // must give 0.
    g->total_progress_count = 0;
    Global::progress_count = 3;
    g->game_progress_update();
    EXPECT_EQ(Global::game_progress, 0);
    run_for(1.1f);
    EXPECT_EQ(bar->fill_amount, 0);
}

TEST_F(Frame, HostCallsByName) {
    // Goes through the registry by operation name with a text argument, so it covers the name
    // lookup and the conversion of the argument as well as the method.
    auto call = [&](const char* op, const std::string& arg) {
        std::string error;
        EXPECT_TRUE(lk::Registry::instance().call(*g, op, arg, &error)) << error;
    };
    call("nimbus_call", "games.example.org");
    EXPECT_EQ(Global::website_name, "games.example.org");
    EXPECT_TRUE(logged(lk::LogLevel::debug, "domain_namegames.example.org"));
    // The text "70" has to arrive as the integer 70.
    call("android_coin_update", "70");
    EXPECT_EQ(Global::Coins, 70);
    // Set before the two completion calls because messages go to the host only in a package build.
    g->package_build = true;
    call("webview_game_complete", "");
    Global::progress_count = 6;
    call("game_end", "");
    EXPECT_EQ(platform->host_.calls,
              (std::vector<std::string>{"send_message_fun(Quillmoor_1,Completed,Completed)",
                                        "send_message_fun(Quillmoor_1,game_completed,game_completed)"}));
    // The logged figure is the raw step count of 6, whatever the wording says.
    EXPECT_TRUE(logged(lk::LogLevel::debug, "Final...Percentage..value....6"));
}

TEST_F(Frame, BackToGameFadesTheBlackNodeOut) {
    auto& black = world->root().add_child("black_mc");
    auto& img = black.add<lk::Image>();
    // Hidden beforehand, so the check after the call shows that back_to_game itself brings it up.
    black.set_active(false);
    Global::Black_mc = &black;
    g->back_to_game();
    EXPECT_TRUE(black.active_self());
    EXPECT_EQ(img.alpha(), 1);
    // The fade begins after a pause: still opaque at 0.1 s, partly faded by 0.3 s, finished by
    // 0.45 s.
    run_for(0.1f);
    EXPECT_EQ(img.alpha(), 1);
    run_for(0.2f);
    EXPECT_LT(img.alpha(), 1);
    run_for(0.15f);
    // The node is switched off at the end and not merely left transparent, so it no longer lies
    // over the scene.
    EXPECT_FALSE(black.active_self());
    EXPECT_EQ(img.alpha(), 0);
}
