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
#include "support/temp_dir.h"

namespace puzzles_test {

namespace fs = std::filesystem;

struct PuzzleWorld : ::testing::Test {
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

    void frame(float dt = 1.0f / 60) {
        platform->deliver();
        world->frame(dt);
    }
    void run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i)
            frame();
    }

    lk::Node& at(const std::string& path) {
        lk::Node* n = world->root().find(path);
        if (!n) throw std::runtime_error("no node " + path);
        return *n;
    }
    template <class T>
    T& comp(const std::string& path) {
        T* c = at(path).get<T>();
        if (!c) throw std::runtime_error("no component on " + path);
        return *c;
    }
    // Press and release over the node's collider, one frame each, as a player does it.
    void tap(const std::string& path) {
        lk::Node& n = at(path);
        if (!n.active_in_hierarchy()) ADD_FAILURE() << path << " is hidden";
        auto* c = n.get<lk::BoxCollider>();
        lk::Vec2 w = c ? c->world_center() : n.position().xy();
        lk::Vec2 px = world->input().to_window(w);
        world->input().pointer_down(px);
        frame();
        world->input().pointer_up(px);
        frame();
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

    // The fixture under tests/fixtures/puzzles/.
    std::string scene = "panels.json";
    fs::path dir;
    std::unique_ptr<lk::HeadlessPlatform> platform;
    std::shared_ptr<lk::RecordingLogSink> log;
    std::unique_ptr<lk::World> world;
};

}  // namespace puzzles_test
