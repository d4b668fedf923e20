// The shipped game in play, headless: the game's own logic per frame at points along the walkthrough
// (a 60 Hz frame has 16.7 ms; the goal is under 1 % of it), the save file of a game in progress, and
// how load and frame costs grow with the size of a scene.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "app/game_session.h"
#include "app/register_components.h"
#include "backends/headless/headless_platform.h"
#include "backends/headless/replay.h"
#include "core/global.h"
#include "platform/core/class_state.h"
#include "platform/core/world.h"
#include "platform/scene/loader.h"

namespace {

const std::string kContent = std::string(LATCHKEY_SOURCE_DIR) + "/content";

// A headless game played through the first `percent` of the walkthrough's steps.
std::unique_ptr<lk::GameSession> play_to(int percent, std::string& error, bool in_memory = false) {
    lk::register_all_components();
    // In memory: /dev/shm, where a write costs the game and the system calls but no disk.
    std::filesystem::path base = in_memory && std::filesystem::is_directory("/dev/shm")
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    auto dir = base / ("latchkey-bench-game-" + std::to_string(percent) + (in_memory ? "-mem" : ""));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    lk::SessionConfig cfg;
    cfg.content_dir = kContent;
    cfg.scene_path = kContent + "/scenes/main.json";
    cfg.settings.data_dir = dir.string();
    cfg.settings.platform = lk::PlatformId::web;  // as the walkthrough is played
    lk::GameSession::Start start = lk::GameSession::create(cfg);
    if (!start.session) {
        error = start.errors.empty() ? "the game did not start" : start.errors.front();
        return nullptr;
    }
    lk::ReplayScript script;
    lk::ReplayError e;
    if (!lk::load_replay_file(kContent + "/walkthrough/game.replay", script, e)) {
        error = "walkthrough: " + e.text();
        return nullptr;
    }
    script.steps.resize(script.steps.size() * static_cast<std::size_t>(percent) / 100);
    lk::ReplayResult r = lk::run_replay(script, *start.session);
    if (!r.ok()) {
        error = "walkthrough: " + r.message;
        return nullptr;
    }
    return std::move(start.session);
}

::Global* global_of(lk::GameSession& s) {
    return s.world().has_root() ? s.world().root().get<::Global>() : nullptr;
}

void BM_GameFrame(benchmark::State& state) {
    std::string error;
    auto game = play_to(static_cast<int>(state.range(0)), error);
    if (!game) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state)
        game->step_frame();
    state.SetLabel(std::to_string(state.range(0)) + "% of the walkthrough");
}
BENCHMARK(BM_GameFrame)->DenseRange(0, 100, 10)->Unit(benchmark::kMicrosecond);

// Arg 0: the save folder on disk (the file system's rename over the old file dominates);
// arg 1: in memory, what the game itself spends.
void BM_SaveGame(benchmark::State& state) {
    std::string error;
    auto game = play_to(50, error, state.range(0) == 1);
    ::Global* g = game ? global_of(*game) : nullptr;
    if (!g) {
        state.SkipWithError(error.empty() ? "no Global" : error.c_str());
        return;
    }
    for (auto _ : state)
        g->SaveGame();
}
BENCHMARK(BM_SaveGame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LoadGame(benchmark::State& state) {
    std::string error;
    auto game = play_to(50, error, state.range(0) == 1);
    ::Global* g = game ? global_of(*game) : nullptr;
    if (!g) {
        state.SkipWithError(error.empty() ? "no Global" : error.c_str());
        return;
    }
    g->SaveGame();
    for (auto _ : state)
        g->LoadGame();
}
BENCHMARK(BM_LoadGame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// --- scale: synthetic scenes of 1x, 10x and 100x the shipped scene's nodes

int count_nodes(const lk::Node& n) {
    int total = 1;
    for (auto& c : n.children())
        total += count_nodes(*c);
    return total;
}

int shipped_nodes() {
    static const int n = [] {
        lk::register_all_components();
        lk::SceneLoadResult r = lk::load_scene_file(kContent + "/scenes/main.json");
        return r.ok() ? count_nodes(*r.root) : 0;
    }();
    return n;
}

// Rooms of 50 nodes with a sprite and a box each, a label on every tenth; one room in ten is shown,
// so what a frame walks grows with the scene as the load does.
std::string synthetic_scene(int nodes) {
    std::ostringstream s;
    s << R"({"root":{"name":"Root","scale":0.01,"children":[)";
    int rooms = std::max(1, nodes / 50);
    for (int r = 0; r < rooms; ++r) {
        s << (r ? "," : "") << R"({"name":"Bg)" << r << R"(","active":)" << (r % 10 == 0 ? "true" : "false")
          << R"(,"children":[)";
        for (int i = 0; i < 49; ++i) {
            s << (i ? "," : "") << R"({"name":"obj)" << i << R"(","position":[)" << (i % 7) * 200 - 700 << ","
              << (i / 7) * 100 - 350 << R"(,0],"sprite":{"order":)" << i % 5
              << R"(},"collider":{"size":[80,80]})";
            if (i % 10 == 0) s << R"(,"text":{"text":"label )" << i << R"("})";
            s << "}";
        }
        s << "]}";
    }
    s << "]}}";
    return s.str();
}

void BM_ScaledLoad(benchmark::State& state) {
    lk::register_all_components();
    int nodes = std::max(1, shipped_nodes()) * static_cast<int>(state.range(0));
    std::string text = synthetic_scene(nodes);
    for (auto _ : state) {
        lk::SceneLoadResult r = lk::load_scene_text(text, "synthetic.json");
        if (!r.ok()) {
            state.SkipWithError(r.errors.empty() ? "no root" : r.errors.front().text().c_str());
            break;
        }
        benchmark::DoNotOptimize(r.root.get());
    }
    state.counters["nodes"] = nodes;
    state.counters["per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * nodes,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScaledLoad)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ScaledFrame(benchmark::State& state) {
    lk::register_all_components();
    int nodes = std::max(1, shipped_nodes()) * static_cast<int>(state.range(0));
    lk::SceneLoadResult r = lk::load_scene_text(synthetic_scene(nodes), "synthetic.json");
    if (!r.ok()) {
        state.SkipWithError("the synthetic scene did not load");
        return;
    }
    lk::HeadlessPlatform platform;
    lk::World world(platform);
    world.set_root(std::move(r.root));
    world.frame(1.0f / 60);
    for (auto _ : state)
        world.frame(1.0f / 60);
    state.counters["nodes"] = nodes;
    state.counters["per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * nodes,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScaledFrame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
