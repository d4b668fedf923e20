/*
 * Builds a small game scene in memory and steps it frame by frame on the headless platform.
 * make_root assembles the tree, a test adds its own nodes, and go_live hands the tree to the world
 * and runs the first frame, so make_root must come first and whatever the start hooks need belongs
 * between the two. Afterwards g and am are borrowed pointers into the tree the world owns. Tests
 * then compare what the platform, the log and the save file recorded.
 */
#pragma once
// A small live scene with Global on its root, the headless platform and a temporary data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "backends/headless/headless_platform.h"
#include "core/audio_manager.h"
#include "core/global.h"
#include "core/scene_resources.h"
#include "core/title.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/visuals.h"
#include "support/driver.h"
#include "support/fresh_process.h"
#include "support/temp_dir.h"

namespace core_test {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact. A missing file gives an empty string.
inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct CoreFixture : ::testing::Test, lk::test::Driver {
    CoreFixture() {
        // Comes before anything is built, because static state such as Global's outlives the test
        // that changed it.
        lk::test::fresh_process();
        dir = lk::test::fresh_temp_dir(
            "core_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()));
        platform = std::make_unique<lk::HeadlessPlatform>(dir.string());
        log = std::make_shared<lk::RecordingLogSink>();
        lk::log::set_sink(log);
    }
    // The sink is process-wide, so it is detached here. This body runs before the members are
    // destroyed, so nothing logged while the scene is torn down reaches the recorder.
    ~CoreFixture() override { lk::log::set_sink(nullptr); }

    // Root "Canvas" with Global (testing off unless asked) and a sound table of the named sounds.
    lk::Node& make_root(bool testing = false) {
        root_owner = std::make_unique<lk::Node>("Canvas");
        g = &root_owner->add<Global>();
        g->testing = testing;
        auto& sounds = root_owner->add_child("Sounds");
        am = &sounds.add<AudioManager>();
        for (const char* n : {"Bg_snd", "Clk_snd", "clk_snd", "iobj_remove_snd", "Dooropen_snd"}) {
            Sound s;
            s.name = n;
            s.clip = std::string("sounds/") + n + ".wav";
            // The music is the one sound that loops.
            s.loop = std::string(n) == "Bg_snd";
            am->sounds.push_back(s);
        }
        return *root_owner;
    }
    // Makes the scene live and runs one frame (start hooks).
    void go_live() {
        world = std::make_unique<lk::World>(*platform, settings);
        // Leaves root_owner empty, but the nodes don't move, so references taken from make_root
        // stay valid.
        world->set_root(std::move(root_owner));
        frame();
    }
    std::string save_path() const { return (dir / "Escape.txt").string(); }
    // Clips started, in order.
    std::vector<std::string> played() const {
        std::vector<std::string> out;
        // Stops are recorded in the same list and are skipped here.
        for (auto& e : platform->audio_.events)
            if (e.what == "play") out.push_back(e.clip);
        return out;
    }
    bool logged(lk::LogLevel level, const std::string& text) const { return log->contains(level, text); }
    bool logged_part(lk::LogLevel level, const std::string& part) const {
        for (auto& l : log->lines)
            if (l.level == level && l.text.find(part) != std::string::npos) return true;
        return false;
    }

    lk::World& driven_world() override { return *world; }
    void deliver() override { platform->deliver(); }

    fs::path dir;
    lk::Settings settings;
    std::unique_ptr<lk::HeadlessPlatform> platform;
    std::shared_ptr<lk::RecordingLogSink> log;
    std::unique_ptr<lk::Node> root_owner;
    // Declared after the platform and settings it is built from, so it is destroyed before them.
    std::unique_ptr<lk::World> world;
    Global* g = nullptr;
    AudioManager* am = nullptr;
};

}  // namespace core_test
