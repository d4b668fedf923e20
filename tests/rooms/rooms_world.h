#pragma once
// A small two-room scene (tests/fixtures/rooms/rooms.json) on the headless platform, with a save
// store that counts writes and a log that keeps its lines.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "backends/headless/headless_platform.h"
#include "core/global.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/visuals.h"
#include "platform/scene/loader.h"
#include "support/driver.h"
#include "support/fresh_process.h"

namespace rooms_test {

class CountingStorage final : public lk::Storage {
public:
    std::string data_dir() override { return "/saves"; }
    bool exists(const std::string& p) override { return files.count(p) > 0; }
    bool read(const std::string& p, std::size_t, std::string& bytes, std::string& error) override {
        auto it = files.find(p);
        if (it == files.end()) {
            error = "no such file";
            return false;
        }
        bytes = it->second;
        return true;
    }
    bool remove(const std::string& p) override { return files.erase(p) > 0; }
    bool rename(const std::string& from, const std::string& to) override {
        files[to] = files[from];
        files.erase(from);
        return true;
    }
    std::map<std::string, std::string> files;
    std::shared_ptr<int> writes = std::make_shared<int>(0);

protected:
    bool replace_file(const std::string& p, const std::string& bytes, std::string&) override {
        ++*writes;
        files[p] = bytes;
        return true;
    }
};

// Fresh class-wide state before the scene is built, so each scene starts as a new process would.
inline void fresh_process_state() {
    lk::test::fresh_process();
}

struct RoomsWorld : ::testing::Test, lk::test::Driver {
    RoomsWorld() {
        frame_step = 0.02f;
        auto storage = std::make_unique<CountingStorage>();
        writes = storage->writes;
        platform.set_storage(std::move(storage));
        log = std::make_shared<lk::RecordingLogSink>();
        lk::log::set_sink(log);
        fresh_process_state();
    }
    ~RoomsWorld() override { lk::log::set_sink(nullptr); }

    // Builds the fixture scene; `edit` may change it before it goes live (as a scene file or a save
    // file would have set it up).
    void start(lk::Settings settings = {}, const std::function<void(lk::Node&)>& edit = {}) {
        world = std::make_unique<lk::World>(platform, settings);
        auto loaded = lk::load_scene_file(std::string(LATCHKEY_FIXTURES) + "/rooms/rooms.json");
        for (auto& e : loaded.errors)
            ADD_FAILURE() << e.text();
        ASSERT_TRUE(loaded.ok());
        if (edit) edit(*loaded.root);
        world->set_root(std::move(loaded.root));
        frame();
    }

    // The node's components' press handlers called directly, without the pointer routing: for a
    // component's own guards, whatever the collider.
    void call_press(const std::string& path) {
        for (auto& c : at(path).components())
            c->on_pointer_down({});
    }
    void call_release(const std::string& path) {
        for (auto& c : at(path).components())
            c->on_pointer_up({});
    }
    // A tap as a hand makes it: the press's frame ends (a hotspot's capture is taken) before the release.
    void call_tap(const std::string& path) {
        call_press(path);
        frame();
        call_release(path);
    }
    // As a player does it, through the pointer routing: hovering over the node's position.
    void pointer_hover(const std::string& path) {
        lk::Vec3 p = at(path).position();
        world->input().pointer_move(lk::world_to_window({p.x, p.y}, world->input().window_size()));
        frame();
    }
    Global& global() { return *Global::find(*world); }

    int saves() const { return *writes; }
    std::vector<std::string> played() const { return platform.audio_.played_clips(); }
    // A line of that level containing `text`.
    bool logged(lk::LogLevel level, const std::string& text) const {
        for (auto& l : log->lines)
            if (l.level == level && l.text.find(text) != std::string::npos) return true;
        return false;
    }

    lk::World& driven_world() override { return *world; }
    void deliver() override { platform.deliver(); }

    lk::HeadlessPlatform platform;
    std::unique_ptr<lk::World> world;
    std::shared_ptr<int> writes;
    std::shared_ptr<lk::RecordingLogSink> log;
};

// Stands in for the ad manager while it lives: counts the ads the game asks for; the rest goes on
// to the ad services.
struct AdCallCounter : AdsLink {
    AdCallCounter() : before(Global::ads_link) { Global::ads_link = this; }
    ~AdCallCounter() override { Global::ads_link = before; }
    bool show_interstitial(Global&) override { return ++interstitials, true; }
    bool show_rewarded(Global&) override { return ++rewarded, true; }
    void remote_config_request(Global& g) override {
        if (before) before->remote_config_request(g);
    }
    void Get_Ad_Provider(Global& g) override {
        if (before) before->Get_Ad_Provider(g);
    }
    void more_game_refresh(Global& g) override {
        if (before) before->more_game_refresh(g);
    }
    void moregames_link(Global& g, int num) override {
        if (before) before->moregames_link(g, num);
    }
    AdsLink* before;
    int interstitials = 0;
    int rewarded = 0;
};

// Stands in for the menus while it lives: counts what the rooms and items ask of them.
struct MenuCallCounter : MenuLink {
    MenuCallCounter() : before(Global::menu_link) { Global::menu_link = this; }
    ~MenuCallCounter() override { Global::menu_link = before; }
    void slider_solved_fun(Global&) override { ++solved; }
    void walkthrough_fun(Global&) override { ++walkthrough; }
    void left_menu_fun(Global& g, lk::Node& click_mc) override {
        if (before) before->left_menu_fun(g, click_mc);
    }
    void link_open(Global& g, const std::string& link) override {
        if (before) before->link_open(g, link);
    }
    void RV_ad_calling(Global& g) override {
        if (before) before->RV_ad_calling(g);
    }
    void purchase_btn_enable(Global& g) override {
        if (before) before->purchase_btn_enable(g);
    }
    MenuLink* before;
    int solved = 0;
    int walkthrough = 0;
};

}  // namespace rooms_test
