// What drawing costs on the desktop renderer, offscreen (SDL's software renderer, as the game starts
// by default): a full frame of the shipped title page and of its first room, and the draw list the
// idle check builds each frame to learn that nothing changed.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>

#include "app/register_components.h"
#include "backends/sdl/desktop.h"
#include "platform/core/class_state.h"
#include "platform/core/world.h"
#include "platform/render/draw_list.h"
#include "platform/scene/loader.h"

namespace {

const std::string kContent = std::string(LATCHKEY_SOURCE_DIR) + "/content";

struct Drawn {
    std::unique_ptr<lk::sdl::Desktop> desktop;
    std::unique_ptr<lk::World> world;
};

// The shipped game offscreen at 1600 x 720; `room` hides the title and shows the first background.
Drawn open_game(bool room, std::string& error) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    lk::register_all_components();
    lk::reset_all_class_state();
    Drawn d;
    lk::sdl::DesktopOptions o;
    o.offscreen = true;
    o.content_dir = kContent;
    auto data = std::filesystem::temp_directory_path() / "latchkey-bench-render";
    std::filesystem::create_directories(data);
    o.data_dir = data.string();
    d.desktop = lk::sdl::Desktop::create(o, &error);
    if (!d.desktop) return d;
    lk::SceneLoadResult r = lk::load_scene_file(kContent + "/scenes/main.json");
    if (!r.ok()) {
        error = r.errors.empty() ? "the scene did not load" : r.errors.front().text();
        d.desktop.reset();
        return d;
    }
    d.world = std::make_unique<lk::World>(d.desktop->platform());
    d.world->set_root(std::move(r.root));
    d.world->frame(1.0f / 60);
    if (room) {
        if (lk::Node* title = d.world->root().find("Title")) title->set_active(false);
        if (lk::Node* bg = d.world->root().find("Bg1")) bg->set_active(true);
        d.world->frame(1.0f / 60);
    }
    d.desktop->render(*d.world);  // rasterises what it shows, once
    return d;
}

void BM_DrawFrame(benchmark::State& state) {
    std::string error;
    Drawn d = open_game(state.range(0) == 1, error);
    if (!d.desktop) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        d.desktop->invalidate();
        d.desktop->render(*d.world);
    }
    state.SetLabel(state.range(0) == 1 ? "first room" : "title page");
}
BENCHMARK(BM_DrawFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_IdleCheck(benchmark::State& state) {
    std::string error;
    Drawn d = open_game(true, error);
    if (!d.desktop) {
        state.SkipWithError(error.c_str());
        return;
    }
    int drawn = d.desktop->frames_drawn();
    for (auto _ : state)
        d.desktop->render(*d.world);  // nothing changed: builds the list, compares, draws nothing
    if (d.desktop->frames_drawn() != drawn) state.SkipWithError("an unchanged screen was drawn again");
}
BENCHMARK(BM_IdleCheck)->Unit(benchmark::kMicrosecond);

}  // namespace
