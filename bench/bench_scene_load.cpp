// Start-up cost of the shipped scene: reading and parsing the file, and building the node tree with
// its components from text already in memory; also the whole tree made live in a world.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/register_components.h"
#include "backends/headless/headless_platform.h"
#include "platform/core/class_state.h"
#include "platform/core/world.h"
#include "platform/scene/loader.h"

namespace {

const std::string& scene_path() {
    static const std::string p = std::string(LATCHKEY_SOURCE_DIR) + "/content/scenes/main.json";
    return p;
}

const std::string& scene_text() {
    static const std::string text = [] {
        std::ifstream in(scene_path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    return text;
}

bool ready(benchmark::State& state) {
    lk::register_all_components();
    if (scene_text().empty()) {
        state.SkipWithError("content/scenes/main.json is missing");
        return false;
    }
    return true;
}

void BM_LoadSceneFile(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state) {
        lk::SceneLoadResult r = lk::load_scene_file(scene_path());
        if (!r.ok()) {
            state.SkipWithError(r.errors.empty() ? "no root" : r.errors.front().text().c_str());
            break;
        }
        benchmark::DoNotOptimize(r.root.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(scene_text().size()));
}
BENCHMARK(BM_LoadSceneFile)->Unit(benchmark::kMillisecond);

void BM_LoadSceneText(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state) {
        lk::SceneLoadResult r = lk::load_scene_text(scene_text(), scene_path());
        benchmark::DoNotOptimize(r.root.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(scene_text().size()));
}
BENCHMARK(BM_LoadSceneText)->Unit(benchmark::kMillisecond);

void BM_CheckSceneText(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(lk::check_scene_text(scene_text(), scene_path()).size());
}
BENCHMARK(BM_CheckSceneText)->Unit(benchmark::kMillisecond);

// Load plus set_root: every creation and enable hook of the shipped scene, then its first frame.
void BM_LoadAndGoLive(benchmark::State& state) {
    if (!ready(state)) return;
    // The game's start hook writes its first save: into a scratch folder, never the player's.
    auto dir = std::filesystem::temp_directory_path() / "latchkey-bench-scene-load";
    std::filesystem::create_directories(dir);
    lk::HeadlessPlatform platform(dir.string(), std::string(LATCHKEY_SOURCE_DIR) + "/content");
    for (auto _ : state) {
        lk::reset_all_class_state();
        lk::SceneLoadResult r = lk::load_scene_text(scene_text(), scene_path());
        if (!r.ok()) {
            state.SkipWithError("the scene did not load");
            break;
        }
        lk::World world(platform);
        world.set_root(std::move(r.root));
        world.frame(1.0f / 60);
        benchmark::DoNotOptimize(&world);
    }
}
BENCHMARK(BM_LoadAndGoLive)->Unit(benchmark::kMillisecond);

}  // namespace
