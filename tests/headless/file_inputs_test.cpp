// Every file the program reads may be something else than a small regular file: a FIFO nobody writes
// to, a device that never ends, a link to one, a folder, a file too large. Each reader refuses it at
// once, naming the file, instead of blocking or reading without end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/settings_file.h"
#include "backends/headless/headless_platform.h"
#include "backends/headless/replay.h"
#include "platform/scene/loader.h"
#include "support/temp_dir.h"

using namespace lk;
namespace fs = std::filesystem;

namespace {

// Each reader: empty when it refused `path`, else what it read.
struct Reader {
    const char* name;
    std::function<std::string(const std::string& path)> refusal;
};

const std::vector<Reader>& readers() {
    static const std::vector<Reader> all = {
        {"settings", [](const std::string& p) { return read_settings_file(p).error; }},
        {"replay",
         [](const std::string& p) {
             ReplayScript script;
             ReplayError e;
             return load_replay_file(p, script, e) ? std::string() : e.text();
         }},
        {"scene",
         [](const std::string& p) {
             auto errors = check_scene_file(p);
             return errors.empty() ? std::string() : errors.front().text();
         }},
        {"include",
         [](const std::string& p) {
             // A scene beside the file that includes it by name.
             fs::path main = fs::path(p).parent_path() / "includer.json";
             nlohmann::json include = {{"include", fs::path(p).filename().string()}};
             std::ofstream(main) << nlohmann::json{{"name", "r"}, {"children", {include}}}.dump();
             auto errors = check_scene_file(main.string());
             return errors.empty() ? std::string() : errors.front().text();
         }},
    };
    return all;
}

struct FileInputs : ::testing::Test {
    fs::path dir;
    void SetUp() override { dir = test::fresh_temp_dir("inputs"); }
    std::string path(const std::string& name) { return (dir / name).string(); }
};

}  // namespace

TEST_F(FileInputs, WhatIsNoSmallRegularFileIsRefusedAtOnceWithItsName) {
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", path("zero_link"));
    fs::create_symlink("/dev/urandom", path("random_link"));
    fs::create_directories(path("folder"));
    {
        // Past every reader's limit: the scene's 64 MiB is the largest.
        std::ofstream big(path("big"), std::ios::binary);
        big.seekp((std::streamoff{64} << 20) + 10);
        big.put(' ');
    }
    struct Case {
        std::string target;
        std::string said;
        // What an include says instead: a link out of the scene's folder is refused before it is
        // opened, and the name is shown escaped.
        std::string include_said = "";
        std::string include_shown = "";
    };
    const std::vector<Case> cases = {
        {path("fifo"), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {path("zero_link"), "not a regular file", "leads out of the scene's folder"},
        {path("random_link"), "not a regular file", "leads out of the scene's folder"},
        {path("folder"), "folder"},
        {path("big"), "larger than"},
        {path("missing"), "No such file"},
        {path("fi") + std::string(1, '\0') + "fo", "NUL", "NUL", "fi\\u0000fo"},
    };
    for (const Reader& r : readers()) {
        bool include = std::string(r.name) == "include";
        for (const Case& c : cases) {
            // An include names a file beside the scene; the absolute ones are covered above.
            if (include && fs::path(c.target).parent_path() != dir) continue;
            std::string said = r.refusal(c.target);
            std::string want = include && !c.include_said.empty() ? c.include_said : c.said;
            EXPECT_NE(said.find(want), std::string::npos) << r.name << " " << c.target << ": " << said;
            std::string shown = !include                  ? c.target.substr(0, c.target.find('\0'))
                                : c.include_shown.empty() ? fs::path(c.target).filename().string()
                                                          : c.include_shown;
            EXPECT_NE(said.find(shown), std::string::npos) << r.name << ": " << said;
        }
    }
}

TEST_F(FileInputs, SmallRegularFilesAndLinksToThemAreRead) {
    std::ofstream(path("settings.json")) << R"({"title": "T"})";
    std::ofstream(path("script.replay")) << "wait 1\n";
    std::ofstream(path("scene.json")) << R"({"name": "r"})";
    fs::create_symlink(path("scene.json"), path("scene_link.json"));
    EXPECT_EQ(read_settings_file(path("settings.json")).error, "");
    ReplayScript script;
    ReplayError e;
    EXPECT_TRUE(load_replay_file(path("script.replay"), script, e)) << e.text();
    EXPECT_TRUE(check_scene_file(path("scene_link.json")).empty());
}

TEST_F(FileInputs, APictureThatIsNoRegularFileHasNoSize) {
    ASSERT_EQ(::mkfifo(path("fifo.png").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", path("zero.svg"));
    std::ofstream(path("small.svg")) << R"(<svg width="12" height="5"></svg>)";
    FileImages pictures(dir.string());
    EXPECT_EQ(pictures.size("fifo.png"), (Vec2{}));
    EXPECT_EQ(pictures.size("zero.svg"), (Vec2{}));
    EXPECT_EQ(pictures.size("small.svg"), (Vec2{12, 5}));
}
