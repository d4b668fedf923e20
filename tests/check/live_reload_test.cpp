// --watch: the scene reloads when its files change, keeps the progress as a restart does, and shows
// content errors on screen until they are mended.
#include "app/live_reload.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/game_session.h"
#include "app/register_components.h"
#include "core/global.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/render/visuals.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(LATCHKEY_FIXTURES) + "/check";

// The stream is a temporary that closes, and so flushes, at the end of the statement: the new text
// is in the file before a test asks the watch about it.
void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST(SceneWatch, NoticesEachChangeOnceAndARemovedFile) {
    std::string dir = lk::test::fresh_temp_dir("scene_watch");
    std::string a = dir + "/a.json", b = dir + "/b.json";
    write(a, "{}");
    write(b, "{}");
    lk::SceneWatch watch;
    // Takes the files as they are now for the state to compare with, hence no change on the next
    // line. A changed() that returns true also takes the new state as known, so one edit is
    // reported once.
    watch.watch({a, b});
    EXPECT_FALSE(watch.changed());
    write(b, "{\"name\": \"x\"}");
    EXPECT_TRUE(watch.changed());
    EXPECT_FALSE(watch.changed());
    fs::remove(a);
    EXPECT_TRUE(watch.changed());
    write(a, "{}");
    EXPECT_TRUE(watch.changed());
}

// Looks at the root's direct children alone, where the error text is expected to hang; a label
// deeper down would be missed. A child without a TextLabel gives null and is passed over.
std::string text_of(lk::Node& root) {
    std::string out;
    for (auto& child : root.children())
        if (auto* label = child->get<lk::TextLabel>()) out += label->text + "\n";
    return out;
}

TEST(LiveReload, ReloadsKeepingProgressAndShowsErrorsUntilMended) {
    lk::register_all_components();
    std::string dir = lk::test::fresh_temp_dir("live_reload");
    std::string scene_path = dir + "/game.json";
    std::ifstream in(kFixtures + "/tiny_game.json");
    auto scene = nlohmann::json::parse(in);
    write(scene_path, scene.dump(1));

    lk::SessionConfig cfg;
    cfg.settings.data_dir = dir + "/data";
    fs::create_directories(cfg.settings.data_dir);
    cfg.content_dir = kFixtures;
    cfg.scene_path = scene_path;
    auto start = lk::GameSession::create(cfg);
    ASSERT_TRUE(start.session) << start.errors.front();
    lk::GameSession& game = *start.session;
    lk::SceneWatch watch;
    std::vector<std::string> errors;
    // The session already has its scene, but the watch has no files yet: this first reload gives
    // it the list, without which the edit below would go unnoticed.
    lk::reload_scene(game, scene_path, watch, errors);
    ASSERT_TRUE(errors.empty());
    game.step_frame();

    // Item 1 taken and saved, as play would leave it.
    Global* g = Global::find(game.world());
    ASSERT_TRUE(g);
    Global::obj_arr.set(1);
    // Setting the flag changes memory alone. The save must come before the reload, which takes the
    // progress from the file.
    g->SaveGame();

    // An edit: a new node in the first room.
    scene["root"]["children"][1]["children"].push_back({{"name", "poster"}});
    write(scene_path, scene.dump(1));
    ASSERT_TRUE(watch.changed());
    lk::reload_scene(game, scene_path, watch, errors);
    EXPECT_TRUE(errors.empty());
    game.step_frame();
    lk::Node& root = game.world().root();
    EXPECT_TRUE(root.find("Bg1/poster"));
    // The progress came back from the save file, and the item taken is gone once its room shows.
    EXPECT_TRUE(Global::obj_arr[1]);
    root.find("Bg1")->set_active(true);
    game.step_frame();
    EXPECT_FALSE(root.find("Bg1/obj1"));

    // A slip: the error is shown on screen and the game keeps running.
    write(scene_path, R"({"root": {"name": "Canvas", "children": [{"name": "Bg1", "active": 1}]}})");
    ASSERT_TRUE(watch.changed());
    lk::reload_scene(game, scene_path, watch, errors);
    // An ASSERT, since errors[0] is read further down. The list holds this one line because a
    // reload replaces what an earlier one left in it.
    ASSERT_EQ(
        errors,
        (std::vector<std::string>{scene_path + ": /root/children/0/active: expected a boolean, got number"}));
    game.step_frame();
    EXPECT_TRUE(game.running());
    EXPECT_NE(text_of(game.world().root()).find(errors[0]), std::string::npos)
        << text_of(game.world().root());

    // Mended: the game is back, with its progress.
    write(scene_path, scene.dump(1));
    // The watch must keep the scene file on its list through the failed reload, or the mending
    // would go unnoticed. The scene in memory was never damaged, so the text written back still
    // has the poster.
    ASSERT_TRUE(watch.changed());
    lk::reload_scene(game, scene_path, watch, errors);
    EXPECT_TRUE(errors.empty());
    game.step_frame();
    EXPECT_TRUE(game.world().root().find("Bg1/poster"));
    EXPECT_TRUE(Global::obj_arr[1]);
}

TEST(LiveReload, AnIncludedFileIsWatchedToo) {
    lk::register_all_components();
    std::string dir = lk::test::fresh_temp_dir("live_include");
    write(dir + "/main.json", R"({"root": {"name": "Canvas", "children": [{"include": "room.json"}]}})");
    write(dir + "/room.json", R"({"name": "Bg1"})");
    lk::SessionConfig cfg;
    cfg.settings.data_dir = dir;
    cfg.scene_path = dir + "/main.json";
    auto start = lk::GameSession::create(cfg);
    ASSERT_TRUE(start.session);
    lk::SceneWatch watch;
    std::vector<std::string> errors;
    lk::reload_scene(*start.session, cfg.scene_path, watch, errors);
    write(dir + "/room.json", R"({"name": "Bg1", "children": [{"name": "lamp"}]})");
    // main.json is untouched, so a change reported here comes from room.json, which the first
    // reload found through the include.
    ASSERT_TRUE(watch.changed());
    lk::reload_scene(*start.session, cfg.scene_path, watch, errors);
    // No step_frame comes before this: the new nodes are in place when reload_scene returns.
    EXPECT_TRUE(start.session->world().root().find("Bg1/lamp"));
}

}  // namespace
