// Seeded random play over the shipped game on the virtual clock: taps anywhere and on what takes a
// tap, drags from the bar, back keys. Every frame: no crash, the input gate never closed longer than
// 5 s, the bar's slots are the held items, and the save file on disk loads and equals the game.
// LATCHKEY_SOAK_SECONDS (game seconds, default 600) and LATCHKEY_SOAK_SEED (default 1) set the run;
// a failure names the seed and the step, so `LATCHKEY_SOAK_SEED=N` plays it again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>

#include "app/game_session.h"
#include "app/register_components.h"
#include "core/global.h"
#include "core/save_file.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/services/platform.h"

namespace {

double env_number(const char* name, double fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtod(v, nullptr) : fallback;
}

// The items the bar's live slots show, oldest first.
std::vector<int> bar_items(Global& g) {
    std::vector<int> out;
    if (!g.Boxes) return out;
    for (auto& s : g.Boxes->children()) {
        if (s->destroy_pending()) continue;
        for (int i = 0; i < s->child_count(); ++i)
            if (s->child(i)->active_self()) out.push_back(i);
    }
    return out;
}

TEST(Soak, RandomPlayKeepsTheGameSound) {
    const double seconds = env_number("LATCHKEY_SOAK_SECONDS", 600);
    const auto seed = static_cast<std::uint32_t>(env_number("LATCHKEY_SOAK_SEED", 1));
    lk::register_all_components();
    auto dir = std::filesystem::temp_directory_path() / ("latchkey_soak_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    lk::SessionConfig cfg;
    cfg.content_dir = std::string(LATCHKEY_SOURCE_DIR) + "/content";
    cfg.scene_path = cfg.content_dir + "/scenes/main.json";
    cfg.settings.data_dir = dir.string();
    cfg.settings.platform = lk::PlatformId::web;  // watched videos pay, so paid helps get used too
    // The player may leave through the exit popup: then the game starts again on the same folder.
    std::unique_ptr<lk::GameSession> session;
    lk::World* wp = nullptr;
    Global* g = nullptr;
    int starts = 0;
    auto open = [&] {
        session.reset();
        auto start = lk::GameSession::create(cfg);
        if (!start.session) return false;
        session = std::move(start.session);
        wp = &session->world();
        g = wp->root().get<Global>();
        ++starts;
        return g != nullptr;
    };
    ASSERT_TRUE(open());

    std::mt19937 rng(seed);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    const float dt = session->frame_seconds();
    const auto frames = static_cast<long>(seconds / dt);
    double gate_closed_for = 0, next_action = 0.5;
    int pending_release = 0;  // frames until the held press is let go
    lk::Vec2 held_at{}, drag_to{};
    bool dragging = false;
    std::string last_bytes;
    long step = 0;
    auto where = [&] {
        std::ostringstream s;
        s << "seed " << seed << ", frame " << step << " (" << step * dt << " s of game time)";
        return s.str();
    };
    lk::Vec2 window = wp->input().window_size();
    if (window.x <= 0) window = {1600, 720};
    for (step = 0; step < frames; ++step) {
        lk::World& world = *wp;
        double now = step * dt;
        if (pending_release > 0) {
            if (dragging)
                world.input().pointer_move(held_at + (drag_to - held_at) * (1.0f / pending_release));
            if (--pending_release == 0) world.input().pointer_up(dragging ? drag_to : held_at);
        } else if (now >= next_action) {
            next_action = now + uniform(0.1f, 1.2f);
            float pick = uniform(0, 1);
            dragging = false;
            if (pick < 0.08f) {
                world.input().back_key();
            } else if (pick < 0.55f) {
                // Something that takes a tap, if anything shows.
                auto live = world.active_of<lk::BoxCollider>();
                if (!live->empty()) {
                    auto i = std::uniform_int_distribution<std::size_t>(0, live->size() - 1)(rng);
                    if (lk::BoxCollider* c = (*live)[i].get(); c && c->is_active_and_enabled()) {
                        held_at = lk::world_to_window(c->world_center(), window);
                        world.input().pointer_down(held_at);
                        pending_release = 1;
                    }
                }
            } else if (pick < 0.75f && g->Boxes && g->Boxes->child_count() > 0) {
                // A drag from a bar slot to anywhere.
                auto& slots = g->Boxes->children();
                auto i = std::uniform_int_distribution<std::size_t>(0, slots.size() - 1)(rng);
                held_at =
                    lk::world_to_window(lk::Vec2{slots[i]->position().x, slots[i]->position().y}, window);
                drag_to = {uniform(0, window.x), uniform(0, window.y)};
                world.input().pointer_down(held_at);
                dragging = true;
                pending_release = 10;
            } else {
                held_at = {uniform(0, window.x), uniform(0, window.y)};
                world.input().pointer_down(held_at);
                pending_release = 1;
            }
        }
        session->step_frame();
        if (!session->running()) {
            ASSERT_TRUE(open()) << "the game did not start again at " << where();
            gate_closed_for = 0;
            pending_release = 0;
            continue;
        }

        gate_closed_for = Global::mouse_enabled ? 0 : gate_closed_for + dt;
        ASSERT_LE(gate_closed_for, 5.0) << "input stayed off for more than 5 s at " << where();

        std::string bytes, error;
        if (world.platform().storage().read(g->save_path(), 1 << 20, bytes, error) && bytes != last_bytes) {
            Global::SaveData on_disk;
            ASSERT_TRUE(save_file::decode(bytes, on_disk, error)) << error << " at " << where();
            last_bytes = bytes;
        }

        // An item flies to the bar with input off; its slot comes when it lands.
        if (!Global::mouse_enabled) continue;
        std::vector<int> held;
        for (int item : Global::inv_arr)
            if (item != 0) held.push_back(item);
        auto shown = bar_items(*g);
        std::vector<int> shown_items;
        for (int item : shown)
            if (item != 0) shown_items.push_back(item);
        ASSERT_EQ(shown_items, held) << "the bar does not show the held items at " << where();
    }
    // At rest, what is on disk is the game: a save now writes the same bytes.
    lk::World& world = *wp;
    std::string before, after, error;
    world.platform().storage().read(g->save_path(), 1 << 20, before, error);
    g->SaveGame();
    world.platform().storage().read(g->save_path(), 1 << 20, after, error);
    EXPECT_EQ(before, after) << "the save on disk lagged behind the game at the end of " << where();
    RecordProperty("starts", starts);
    std::cout << "soak: seed " << seed << ", " << seconds << " s of game time, " << starts << " starts, "
              << Global::progress_count << " progress steps, " << Global::Coins << " coins at the end\n";
    std::filesystem::remove_all(dir);
}

}  // namespace
