#pragma once
// A small live game scene for the item components: Global on the root, the inventory bar with its
// window markers, a slot template and flight node for items 0..24, one room, a zoom container, the
// ending and completion nodes, a sound table and the shared particle effects. Tests add their own
// nodes through `extra` before the scene goes live, and can restart it from the same save folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "core/audio_manager.h"
#include "core/global.h"
#include "core/scene_resources.h"
#include "items/box_add.h"
#include "items/door_script.h"
#include "items/hit_script.h"
#include "items/inventory_script.h"
#include "items/object_collect.h"
#include "items/property.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/particles.h"
#include "platform/render/visuals.h"
#include "platform/tween/ease.h"
#include "support/driver.h"
#include "support/fresh_process.h"
#include "support/temp_dir.h"

namespace items_test {

namespace fs = std::filesystem;

constexpr int kItems = 24;  // icons and flight pictures exist for items 0..24

inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct ItemsFixture : ::testing::Test, lk::test::Driver {
    ItemsFixture() {
        fresh_process();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = lk::test::fresh_temp_dir("items_" + std::string(info->test_suite_name()));
        log = std::make_shared<lk::RecordingLogSink>();
        lk::log::set_sink(log);
        lk::set_default_ease(lk::Ease::Linear);
    }
    ~ItemsFixture() override {
        world.reset();
        lk::log::set_sink(nullptr);
        lk::set_default_ease(lk::kInitialDefaultEase);
    }

    // A fresh process with no save file, for tables that run several games in one test.
    void new_game_folder() {
        world.reset();
        fs::remove_all(dir);
        fs::create_directories(dir);
        fresh_process();
    }

    static void fresh_process() { lk::test::fresh_process(); }

    // Builds the scene; `extra` adds the test's own nodes (the root is passed in).
    std::function<void(lk::Node&)> extra;

    std::unique_ptr<lk::Node> build() {
        auto root = std::make_unique<lk::Node>("Canvas");
        g = &root->add<Global>();
        g->testing = false;

        auto& sounds = root->add_child("Sounds");
        auto& am = sounds.add<AudioManager>();
        for (const char* n :
             {"Bg_snd", "objtake_snd", "iobj_remove_snd", "Dooropen_snd", "Objhit_snd", "Gameover_snd"}) {
            Sound s;
            s.name = n;
            s.clip = std::string(n) + ".wav";
            am.sounds.push_back(s);
        }

        auto& effects = root->add_child("Effects");
        auto& cs = effects.add<Custom_Script>();
        cs.hit_eff = &effects.add_child("hit").add<lk::ParticleEffect>();
        cs.open_eff = &effects.add_child("open").add<lk::ParticleEffect>();
        cs.obj_col_eff = &effects.add_child("collect").add<lk::ParticleEffect>();
        g->Custom_Script = &cs;

        // The arrival place, where picked items fly to.
        root->add_child("Box").set_local_position({700, 120, 0});

        auto& inventory = root->add_child("inventory");
        auto& boxes = inventory.add_child("Boxes");
        boxes.set_local_position({700, 50, 0});
        boxes.set_local_scale({100, 100, 1});
        g->Boxes = &boxes;
        auto& ibtn = inventory.add_child("i_btn");
        ibtn.add_child("up_limit").set_local_position({700, 110, 0});
        ibtn.add_child("bot_limit").set_local_position({700, 50 - 121 * 4.5f, 0});
        ibtn.add_child("ipanel_down").set_local_position({700, -600, 0});
        inventory.add_child("left_arw");
        inventory.add_child("right_arw");

        auto& bar = root->add_child("Bar");
        g->box_add = &bar.add<box_add>();

        auto& templ = root->add_child("iBox");
        templ.set_active(false);
        g->iBox = &templ;
        for (int i = 0; i <= kItems; ++i) {
            auto& icon = templ.add_child(std::to_string(i));
            icon.set_active(false);
            auto& sp = icon.add<lk::Sprite>();
            sp.size = {0.8f, 0.8f};
            sp.order = 50;
            icon.add<Inventory_Script>();
        }

        auto& fly = root->add_child("Fly");
        g->tween_mc = &fly;
        for (int i = 0; i <= kItems; ++i)
            fly.add_child(std::to_string(i)).set_active(false);
        fly.add_child("effect").set_active(false);

        auto& thunder = root->add_child("ThunderTemplate");
        thunder.set_active(false);
        g->obj_coll_eff = &thunder;
        auto& star = root->add_child("StarTemplate");
        star.set_active(false);
        g->BlueStar_eff = &star;

        auto& bg1 = root->add_child("Bg1");
        auto& hotspot = bg1.add_child("zoom4");
        hotspot.set_local_position({0, 250, 0});
        hotspot.set_local_scale({100, 100, 1});
        hotspot.add<lk::BoxCollider>();

        auto& zc = root->add_child("zoom_container");
        g->zoom_container = &zc;
        zc.add_child("zoom_close").set_active(false);
        zc.add_child("ibg").set_active(false);
        zc.add_child("zoom2").set_active(false);
        zc.add_child("inner1").set_active(false);

        auto& complete = root->add_child("complete");
        complete.set_active(false);
        complete.set_local_position({0, 0, 5});
        auto& page = root->add_child("AndroidComplete");
        page.set_active(false);
        page.add<AndroidComplete>();
        page.add_child("Score").add<lk::TextLabel>();
        root->add_child("More_Games").set_active(false);
        g->Left_menu_mc = &root->add_child("Left_Menu");

        if (extra) extra(*root);
        return root;
    }

    // Makes the scene live as the title page's play button leaves it: the room and the bar shown.
    void go_live() {
        platform = std::make_unique<lk::HeadlessPlatform>(dir.string());
        world = std::make_unique<lk::World>(*platform, settings);
        world->set_root(build());
        frame();
        node("inventory")->set_active(true);
        frame();
    }
    // A new process on the same save folder.
    void restart() {
        world.reset();
        fresh_process();
        go_live();
    }

    lk::Node* node(const std::string& path) { return world->root().find(path); }
    lk::Vec2 window_of(const lk::Node& n) {
        auto* c = n.get<lk::BoxCollider>();
        lk::Vec2 w = c ? c->world_center() : n.position().xy();
        return world->input().to_window(w);
    }
    using lk::test::Driver::press;
    // The press half of a tap on the node (a press step where its path names it, else with the
    // runner's checks and a press at its collider).
    bool press(const lk::Node& n) {
        if (world->root().find(n.path()) == &n) return press(n.path());
        const auto* c = n.get<lk::BoxCollider>();
        if (!n.active_in_hierarchy() || !c || !c->enabled()) {
            ADD_FAILURE() << "'" << n.path() << "' is hidden or takes no press";
            return false;
        }
        world->input().pointer_move(window_of(n));
        world->input().pointer_down(window_of(n));
        frame();
        return true;
    }
    void release_at(lk::Vec2 px) {
        world->input().pointer_up(px);
        frame();
    }
    // Presses the icon, moves in steps to `target` (a node or a window point) and lets go there.
    void drag_to_px(lk::Node& icon, lk::Vec2 to) {
        lk::Vec2 from = window_of(icon);
        world->input().pointer_down(from);
        frame();
        for (int i = 1; i <= 10; ++i) {
            world->input().pointer_move(from + (to - from) * (static_cast<float>(i) / 10));
            frame();
        }
        release_at(to);
    }
    void drag_to(lk::Node& icon, const lk::Node& target) { drag_to_px(icon, window_of(target)); }

    // The shown icon of an item in the bar (the newest slot holding it).
    lk::Node* icon(int item) {
        auto& slots = g->Boxes->children();
        for (auto it = slots.rbegin(); it != slots.rend(); ++it)
            if (!(*it)->destroy_pending())
                if (lk::Node* n = (*it)->child(item); n && n->active_self()) return n;
        return nullptr;
    }
    // Live slots' local y, oldest first, and the item each shows.
    std::vector<std::pair<int, float>> bar() {
        std::vector<std::pair<int, float>> out;
        for (auto& s : g->Boxes->children()) {
            if (s->destroy_pending()) continue;
            int shown = -1;
            for (int i = 0; i < s->child_count(); ++i)
                if (s->child(i)->active_self()) shown = i;
            out.push_back({shown, s->local_position().y});
        }
        return out;
    }
    void give(std::initializer_list<int> items_held) {
        for (int i : items_held)
            Global::inv_arr.push_back(i);
    }

    std::vector<std::string> played() const {
        std::vector<std::string> out;
        for (auto& e : platform->audio_.events)
            if (e.what == "play") out.push_back(e.clip);
        return out;
    }
    bool played(const std::string& clip) const {
        for (auto& c : played())
            if (c == clip) return true;
        return false;
    }
    bool stopped(const std::string& sound) {
        auto* am = world->root().get_in_children<AudioManager>();
        Sound* s = am ? am->find_sound(sound) : nullptr;
        if (!s || !s->source) return false;
        for (auto& e : platform->audio_.events)
            if (e.what == "stop" && e.source == s->source->source_id()) return true;
        return false;
    }
    std::string save_path() const { return (dir / "Escape.txt").string(); }
    std::string saved() const { return read_bytes(save_path()); }
    bool logged(lk::LogLevel level, const std::string& text) const { return log->contains(level, text); }

    lk::World& driven_world() override { return *world; }
    void deliver() override { platform->deliver(); }

    fs::path dir;
    lk::Settings settings;
    std::unique_ptr<lk::HeadlessPlatform> platform;
    std::shared_ptr<lk::RecordingLogSink> log;
    std::unique_ptr<lk::World> world;
    Global* g = nullptr;
};

}  // namespace items_test
