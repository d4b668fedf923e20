#pragma once
// The panels fixture (tests/fixtures/puzzles/panels.json) live on the headless platform: one room of
// hotspots, each opening a zoom view with one puzzle panel. Taps go through the real pointer routing;
// a restart keeps the save folder, as a new process would.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/register_components.h"
#include "backends/headless/headless_platform.h"
#include "core/global.h"
#include "platform/core/class_state.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/scene/loader.h"
#include "platform/tween/ease.h"
#include "support/driver.h"
#include "support/temp_dir.h"

namespace puzzles_test {

namespace fs = std::filesystem;

struct PuzzleWorld : ::testing::Test, lk::test::Driver {
    PuzzleWorld() {
        lk::register_all_components();
        lk::reset_all_class_state();
        dir = lk::test::fresh_temp_dir("puzzles");
        log = std::make_shared<lk::RecordingLogSink>();
        lk::log::set_sink(log);
    }
    ~PuzzleWorld() override {
        world.reset();
        lk::log::set_sink(nullptr);
    }

    // `edit` may change the scene before it goes live, as its file would.
    void start(const std::function<void(lk::Node&)>& edit = {}) {
        world.reset();
        platform = std::make_unique<lk::HeadlessPlatform>(dir.string());
        world = std::make_unique<lk::World>(*platform);
        auto loaded = lk::load_scene_file(std::string(LATCHKEY_FIXTURES) + "/puzzles/" + scene);
        for (auto& e : loaded.errors)
            ADD_FAILURE() << e.text();
        ASSERT_TRUE(loaded.ok());
        if (edit) edit(*loaded.root);
        world->set_root(std::move(loaded.root));
        run(0.1f);
    }
    // A fresh process with no save file, for tables that play several games in one test.
    void new_game() {
        world.reset();
        fs::remove_all(dir);
        fs::create_directories(dir);
        lk::reset_all_class_state();
    }
    void restart() {
        world.reset();
        lk::reset_all_class_state();
        start();
    }

    // A tap, then time for the panel to take it in.
    void tap_and_wait(const std::string& path, float seconds = 0.35f) {
        tap(path);
        run(seconds);
    }
    void open_view(int zoom) {
        tap("Bg1/zoom" + std::to_string(zoom));
        run(0.1f);
        ASSERT_TRUE(at("zoom_container/zoom" + std::to_string(zoom)).active_self());
    }

    bool logged(lk::LogLevel level, const std::string& text) const { return log->contains(level, text); }
    int plays(const std::string& clip) const {
        int n = 0;
        for (auto& c : platform->audio_.played_clips())
            if (c == clip) ++n;
        return n;
    }

    lk::World& driven_world() override { return *world; }
    void deliver() override { platform->deliver(); }

    // The fixture under tests/fixtures/puzzles/.
    std::string scene = "panels.json";
    fs::path dir;
    std::unique_ptr<lk::HeadlessPlatform> platform;
    std::shared_ptr<lk::RecordingLogSink> log;
    std::unique_ptr<lk::World> world;
};

}  // namespace puzzles_test
