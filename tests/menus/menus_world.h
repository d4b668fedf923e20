#pragma once
// The side-menu fixture (tests/fixtures/menus/menus.json) live on the headless platform: a title page,
// one room with one zoom view and its clue page, the side menu and the popups. Taps go through the
// real pointer routing; a restart keeps the save folder, as a new process would.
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
#include "platform/render/visuals.h"
#include "platform/scene/loader.h"
#include "support/driver.h"
#include "support/temp_dir.h"

namespace menus_test {

namespace fs = std::filesystem;

struct MenusWorld : ::testing::Test, lk::test::Driver {
    MenusWorld() {
        lk::register_all_components();
        lk::reset_all_class_state();
        dir = lk::test::fresh_temp_dir(
            std::string("menus_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name());
        log = std::make_shared<lk::RecordingLogSink>();
        lk::log::set_sink(log);
        settings.services = {{"menus.video_site", "video.example.com"},
                             {"menus.maker_site", "maker.example"},
                             {"menus.brand1", "Latchkey"},
                             {"menus.brand1.developer_page", "https://store.example/dev?id=latchkey"},
                             {"menus.brand2", "Quillmoor"},
                             {"menus.brand2.developer_page", "https://store.example/dev?id=quillmoor"}};
    }
    ~MenusWorld() override {
        world.reset();
        lk::log::set_sink(nullptr);
    }

    // The title page, as start-up leaves it.
    void start() {
        world.reset();
        platform = std::make_unique<lk::HeadlessPlatform>(dir.string());
        world = std::make_unique<lk::World>(*platform, settings);
        auto loaded = lk::load_scene_file(std::string(LATCHKEY_FIXTURES) + "/menus/menus.json");
        for (auto& e : loaded.errors)
            ADD_FAILURE() << e.text();
        ASSERT_TRUE(loaded.ok());
        if (edit) edit(*loaded.root);
        world->set_root(std::move(loaded.root));
        run(0.1f);
    }
    // Through the title page into the room: the saved game when there is one.
    void play() {
        start();
        if (shown("Title/Play_Page/Resume")) {
            tap("Title/Play_Page/Resume");
        } else {
            tap("Title/Play_Page/New");
            tap("Title/inst/Start");
        }
        run(0.3f);
        ASSERT_TRUE(shown("Bg1"));
    }
    // A new process on the same save folder.
    void restart() {
        world.reset();
        lk::reset_all_class_state();
        play();
    }
    void open_view() {
        tap("Bg1/zoom1");
        run(0.5f);
        ASSERT_TRUE(Global::zoom);
    }

    Global& global() { return *Global::find(*world); }
    // A side-menu button pressed as its scene button calls it.
    void press(const std::string& button) { global().left_menu_fun(at("Left_menu/" + button)); }

    std::vector<std::string>& host_calls() { return platform->host_.calls; }
    std::vector<std::string>& urls() { return platform->device_.opened_urls; }
    int plays(const std::string& clip) const {
        int n = 0;
        for (auto& c : platform->audio_.played_clips())
            if (c == clip) ++n;
        return n;
    }
    bool logged(lk::LogLevel level, const std::string& text) const { return log->contains(level, text); }
    std::string save_bytes() {
        std::string bytes, error;
        platform->storage().read(global().save_path(), 1 << 20, bytes, error);
        return bytes;
    }

    lk::World& driven_world() override { return *world; }
    void deliver() override { platform->deliver(); }

    fs::path dir;
    lk::Settings settings;
    // Changes the scene before it goes live, as its file would.
    std::function<void(lk::Node&)> edit;
    std::unique_ptr<lk::HeadlessPlatform> platform;
    std::shared_ptr<lk::RecordingLogSink> log;
    std::unique_ptr<lk::World> world;
};

}  // namespace menus_test
