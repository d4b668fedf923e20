// Class state, start-up, the title page and a new game.
#include <gtest/gtest.h>

#include "core/save_file.h"
#include "core_fixture.h"

using namespace core_test;

// Builds a small scene with the nodes that start-up and the title page work on, then lets tests
// ask what became of them. Settings, a saved game and the scene all have to be in place before
// go_live, because start-up acts on them; title() and active() look into the world and so come
// after it.
struct Startup : CoreFixture {
    // The nodes start-up and the title page look for.
    lk::Node& make_scene(bool testing = false) {
        auto& root = make_root(testing);
        root.add_child("Box").set_local_position({-700, -300, 0});
        auto& inv = root.add_child("inventory");
        inv.add_child("Boxes");
        inv.add_child("Web_logo");
        inv.add_child("Android_link");
        root.add_child("black");
        // Bg1, like Title and Test_Btn below, starts hidden where a test expects it shown, while
        // Resume and Left_menu are not hidden here though a test expects them to be. A pass
        // therefore proves that the code under test switched them.
        root.add_child("Bg1").set_active(false);
        auto& title = root.add_child("Title");
        title.set_active(false);
        title.add<Title>();
        title.add_child("version").add<lk::TextLabel>();
        title.add_child("Test_Btn").set_active(false);
        auto& page = title.add_child("Play_Page");
        page.add_child("Resume");
        page.add_child("Alert").set_active(false);
        title.add_child("inst").set_active(false);
        auto& menu = root.add_child("Left_menu");
        menu.add_child("Home");
        menu.add_child("Android");
        g->Left_menu_mc = &menu;
        auto& coins = root.add_child("coins");
        coins.add<lk::TextLabel>();
        g->coin_txt = &coins;
        auto& cs = root.add_child("Resources").add<Custom_Script>();
        cs.cursor_arr = {"art/cursor.svg", "art/cursor_zoom.svg"};
        cs.hotSpot = {3, 4};
        g->Custom_Script = &cs;
        return root;
    }
    // Reads the node's own flag, not that of its parents: Left_menu/Android counts as active while
    // Left_menu is hidden. A path that leads nowhere gives false, the same answer as a hidden
    // node.
    bool active(const char* path) const {
        lk::Node* n = world->root().find(path);
        return n && n->active_self();
    }
    Title& title() { return *world->root().find("Title")->get<Title>(); }
    // The five default zeros plus 12 make an inventory of 6, by which tests tell a kept game from
    // a cleared one. Call it before go_live, or start-up finds no file to load.
    void saved_game_on_disk() {
        Global::SaveData d;
        d.resume = true;
        d.Coins = 40;
        d.obj_arr.set(12);
        d.inv_arr.push_back(12);
        d.progress_count = 1;
        write_bytes(save_path(), save_file::encode(d));
    }
};

TEST_F(Startup, AFreshProcessStartsFromTheInitialValues) {
    // A number, a flag array and a list are changed first, so that reset_class_state has something
    // to undo.
    Global::current_bg = 7;
    Global::obj_arr.set(3);
    Global::inner4.push_back("x");
    Global::reset_class_state();
    EXPECT_EQ(Global::current_bg, 1);
    EXPECT_TRUE(Global::mouse_enabled);
    EXPECT_FALSE(Global::zoom);
    EXPECT_EQ(Global::Skip_need_coins, 10);
    EXPECT_EQ(Global::Score, 500);
    EXPECT_EQ(Global::current_version, "Current version 0.0.7");
    EXPECT_FLOAT_EQ(Global::screen_fit, 0.01f);
    EXPECT_FALSE(Global::obj_arr[3]);
    EXPECT_EQ(Global::inv_arr, IntArrayList::zeros(5));
    EXPECT_EQ(Global::inner_arr.size(), 11u);
    EXPECT_TRUE(Global::inner4.empty());
    // The lookup table holds the lists themselves.
    EXPECT_EQ(&Global::inner_arr[1], &Global::inner1);
    // Compared by address: a copy in the table would equal the list now but miss the push_back
    // below.
    EXPECT_EQ(&Global::inner_arr[10], &Global::inner10);
    Global::inner10.push_back("7");
    EXPECT_EQ(Global::inner_arr[10], std::vector<std::string>{"7"});
    EXPECT_EQ(Global::game_icon_arr[5], "Icon_Link");
    EXPECT_EQ(Global::game_link_arr[4], Global::game_link_arr[0]);
    EXPECT_EQ(Global::game_link_arr[5], Global::game_link_arr[2]);
}

TEST_F(Startup, ScreenFitScalesTheRoot) {
    struct Case {
        float w, h, fit;
    };
    // The expected fit is the screen's aspect ratio over that of 1600 x 720: 1920 / 1080 is 1.778,
    // and 1.778 / 2.222 is 0.8. 2400 x 1080 has the same ratio as 1600 x 720, so its larger size
    // must not matter.
    for (Case c : {Case{1600, 720, 1}, Case{2400, 1080, 1}, Case{1920, 1080, 0.8f}, Case{3200, 720, 2}}) {
        Global::reset_class_state();
        platform->device_.screen = {c.w, c.h};
        make_scene();
        go_live();
        EXPECT_NEAR(Global::screen_fit, c.fit, 1e-5) << c.w << "x" << c.h;
        EXPECT_NEAR(world->root().local_scale().x, c.fit * 0.01f, 1e-7);
        EXPECT_EQ(world->root().local_scale().z, 0);
        EXPECT_EQ(Global::Canvas_scale,
                  (lk::Vec2{world->root().local_scale().x, world->root().local_scale().y}));
    }
}

TEST_F(Startup, FirstRunWritesAFileAndSkipsTheWarning) {
    settings.services["menus.android"] = "https://store.tidewatch.games/developer";  // a page to open
    make_scene();
    go_live();
    frame();
    EXPECT_TRUE(logged(lk::LogLevel::debug, "save file not exist"));
    EXPECT_TRUE(std::filesystem::exists(save_path()));
    EXPECT_EQ(Global::ibox_pos, (lk::Vec3{-700, -300, 0}));
    EXPECT_FALSE(active("Box"));
    EXPECT_FALSE(active("inventory"));
    EXPECT_FALSE(active("black"));
    EXPECT_TRUE(active("Title"));
    EXPECT_FALSE(active("Left_menu"));
    EXPECT_EQ(world->root().find("Title/version")->get<lk::TextLabel>()->text, "Current version 0.0.7");
    EXPECT_FALSE(active("Title/Play_Page/Resume"));
    // The initial 500 lies outside this range, so a value within it shows that start-up has set a
    // new one.
    EXPECT_GE(Global::Score, 5000);
    EXPECT_LT(Global::Score, 15000);
    EXPECT_EQ(platform->device_.cursor, "art/cursor.svg");
    EXPECT_EQ(platform->device_.cursor_hot_spot, (lk::Vec2{3, 4}));
    // Desktop: the video is free, the store link shows, the coin counter shows the purse.
    EXPECT_TRUE(Global::video_activated);
    EXPECT_FALSE(active("Left_menu/Home"));
    EXPECT_TRUE(active("Left_menu/Android"));
    EXPECT_EQ(world->root().find("coins")->get<lk::TextLabel>()->text, "0");
    // With no saved game inst_fun goes straight to inst; the next test covers the detour through
    // Alert.
    title().inst_fun();
    EXPECT_TRUE(active("Title/inst"));
    EXPECT_FALSE(active("Title/Play_Page"));
    EXPECT_FALSE(active("Title/Play_Page/Alert"));
}

TEST_F(Startup, ASavedGameOffersResumeAndWarnsOnce) {
    saved_game_on_disk();
    make_scene();
    go_live();
    frame();
    EXPECT_TRUE(logged(lk::LogLevel::debug, "load game"));
    EXPECT_TRUE(active("Title/Play_Page/Resume"));
    title().inst_fun();
    EXPECT_TRUE(active("Title/Play_Page/Alert"));
    EXPECT_FALSE(active("Title/inst"));
    title().alert_cancel_fun();
    EXPECT_FALSE(active("Title/Play_Page/Alert"));
    // The first call stopped at Alert; after the cancel the same call goes through, so the warning
    // must be remembered as given.
    title().inst_fun();
    EXPECT_TRUE(active("Title/inst"));
    EXPECT_FALSE(active("Title/Play_Page"));
}

TEST_F(Startup, ResumeKeepsProgressAndANewGameClearsIt) {
    for (bool new_game : {false, true}) {
        Global::reset_class_state();
        saved_game_on_disk();
        platform->audio_.events.clear();
        make_scene();
        go_live();
        frame();
        // Set after the load, so it is not in the file. This flag and the 40 coins have to survive
        // both ways, while obj_arr, resume, progress_count and the inventory go back to their
        // starting values in a new game.
        Global::book_arr.set(4);
        if (new_game)
            title().play_fun();
        else
            title().resume_fun();
        EXPECT_FALSE(active("Title"));
        EXPECT_TRUE(active("Bg1"));
        EXPECT_TRUE(active("black"));
        EXPECT_TRUE(active("inventory"));
        EXPECT_TRUE(active("inventory/Boxes"));
        EXPECT_TRUE(active("Left_menu"));
        EXPECT_EQ(played(), std::vector<std::string>{"sounds/Bg_snd.wav"});
        EXPECT_EQ(Global::Coins, 40);
        EXPECT_TRUE(Global::book_arr[4]);
        EXPECT_EQ(Global::obj_arr[12], !new_game);
        EXPECT_EQ(Global::resume, !new_game);
        EXPECT_EQ(Global::progress_count, new_game ? 0 : 1);
        EXPECT_EQ(Global::inv_arr.size(), new_game ? 5 : 6);
        // A new game deletes the file; the next save writes it again.
        EXPECT_EQ(std::filesystem::exists(save_path()), !new_game);
        EXPECT_EQ(logged(lk::LogLevel::debug, "Data reset complete!"), new_game);
    }
}

TEST_F(Startup, ResetWithoutAFileChangesNothing) {
    make_scene();
    go_live();
    // With the file gone, ResetData has to leave the state alone and log nothing. The log is
    // emptied after start-up so that start-up's own lines do not count.
    std::filesystem::remove(save_path());
    Global::obj_arr.set(9);
    Global::inv_arr.push_back(9);
    log->lines.clear();
    g->ResetData();
    EXPECT_TRUE(Global::obj_arr[9]);
    EXPECT_EQ(Global::inv_arr.size(), 6);
    EXPECT_TRUE(log->lines.empty());
}

TEST_F(Startup, TestingModeGivesAThousandCoinsAtEveryStart) {
    make_scene(true);
    go_live();
    EXPECT_EQ(Global::Coins, 1000);
    EXPECT_TRUE(active("Title/Test_Btn"));
    // Reads the file that start-up wrote, which shows that the coins are given before that save
    // and not after it.
    Global::SaveData d;
    std::string error;
    ASSERT_TRUE(save_file::decode(read_bytes(save_path()), d, error)) << error;
    EXPECT_EQ(d.Coins, 1000);
    g->testing_disable();
    EXPECT_FALSE(g->testing);
    EXPECT_FALSE(active("Title/Test_Btn"));
}

TEST_F(Startup, PlatformBranches) {
    struct Case {
        lk::PlatformId platform;
        bool package;
        // badges covers Web_logo and Android_link together. host is the full list of calls in
        // order, so an extra call fails the case as well.
        bool home, android_link, badges, video;
        std::vector<std::string> host;
    };
    std::vector<Case> cases = {
        {lk::PlatformId::desktop, false, false, true, true, true, {}},
        {lk::PlatformId::android, false, false, false, false, false, {}},
        {lk::PlatformId::web, false, false, true, true, true, {"SyncFiles", "gd_ad_fun"}},
        {lk::PlatformId::web,
         true,
         true,
         false,
         true,
         false,
         {"SyncFiles", "gd_ad_fun", "send_message_fun(Quillmoor_1,get_coins,coin)"}},
    };
    // Pages a player can open: the store button is shown where start-up shows it.
    settings.services["menus.android"] = "https://store.tidewatch.games/developer";
    settings.services["more_games.link1"] = "https://store.tidewatch.games/harbour";
    for (auto& c : cases) {
        Global::reset_class_state();
        // Without a file each round is a first run, and its write is what brings SyncFiles on the
        // web. A file from the round before would send start-up down the loading path.
        std::filesystem::remove(save_path());
        platform->host_.calls.clear();
        settings.platform = c.platform;
        settings.package_build = c.package;
        make_scene();
        root_owner->add_child("More_Games").set_active(false);  // the panel the web's store button opens
        // active() reads through world after go_live, so go_live has to supply one; clearing the
        // pointer keeps an earlier world from answering.
        world = nullptr;
        go_live();
        EXPECT_EQ(g->package_build, c.package);
        EXPECT_EQ(active("Left_menu/Home"), c.home);
        EXPECT_EQ(active("Left_menu/Android"), c.android_link);
        EXPECT_EQ(active("inventory/Web_logo"), c.badges);
        EXPECT_EQ(active("inventory/Android_link"), c.badges);
        EXPECT_EQ(Global::video_activated, c.video);
        EXPECT_EQ(platform->host_.calls, c.host) << lk::platform_name(c.platform) << c.package;
        // A host build without its fade node says so and carries on.
        EXPECT_EQ(logged(lk::LogLevel::error, "black_mc...missing"), c.package);
    }
}
