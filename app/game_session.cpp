#include "app/game_session.h"

#include <filesystem>

#include "backends/headless/headless_platform.h"
#include "platform/core/class_state.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/scene/loader.h"
#ifdef LATCHKEY_HAVE_SDL
#include "backends/sdl/desktop.h"
#else
namespace lk::sdl {
// A build without the desktop backend never makes one; the type only has to be complete.
class Desktop {};
}  // namespace lk::sdl
#endif

namespace lk {

GameSession::GameSession(SessionConfig config) : config_(std::move(config)) {}

GameSession::~GameSession() = default;

bool GameSession::open_backend(std::string& error) {
#ifdef LATCHKEY_HAVE_SDL
    if (!config_.headless || config_.drawing) {
        sdl::DesktopOptions o;
        o.offscreen = config_.headless;
        o.width = config_.width;
        o.height = config_.height;
        o.title = config_.title;
        o.content_dir = config_.content_dir;
        o.data_dir = config_.settings.data_dir;
        o.renderer = config_.renderer;
        o.raster_cache_dir = config_.raster_cache_dir;
        desktop_ = sdl::Desktop::create(o, &error);
        if (!desktop_) return false;
    }
#else
    if (!config_.headless || config_.drawing) {
        error = "this build has no desktop renderer";
        return false;
    }
#endif
    if (config_.headless) {
        headless_ = std::make_unique<HeadlessPlatform>(config_.settings.data_dir, config_.content_dir);
        platform_ = headless_.get();
#ifdef LATCHKEY_HAVE_SDL
        // A run that draws captures real pictures; the other fakes keep recording.
        if (desktop_) headless_->use_capture(&desktop_->platform().capture());
#endif
    } else {
#ifdef LATCHKEY_HAVE_SDL
        platform_ = &desktop_->platform();
#endif
    }
    return platform_ != nullptr;
}

GameSession::Start GameSession::create(const SessionConfig& config) {
    Start start;
    auto fail = [&](int code, std::string why) {
        start.exit_code = code;
        start.errors.push_back(std::move(why));
        start.session.reset();
        return std::move(start);
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(config.scene_path, ec))
        return fail(1, config.scene_path + ": no scene file there");

    SceneLoadResult scene = load_scene_file(config.scene_path);
    if (!scene.ok()) {
        for (auto& e : scene.errors)
            start.errors.push_back(e.text());
        if (start.errors.empty()) start.errors.push_back(config.scene_path + ": the scene has no root node");
        start.exit_code = 1;
        return start;
    }

    std::unique_ptr<GameSession> s(new GameSession(config));
    std::string error;
    if (!s->open_backend(error)) return fail(1, error);
    // A session starts the game as a new process would: every class-wide field at its initial value.
    reset_all_class_state();
    s->world_ = std::make_unique<World>(*s->platform_, config.settings);
    s->world_->set_root(std::move(scene.root));
    start.session = std::move(s);
    return start;
}

void GameSession::frame(float dt) {
    if (!running_) return;
#ifdef LATCHKEY_HAVE_SDL
    if (desktop_ && !config_.headless && !desktop_->pump(*world_)) {
        running_ = false;
        return;
    }
#endif
    if (headless_) headless_->deliver();
#ifdef LATCHKEY_HAVE_SDL
    if (desktop_ && config_.headless) desktop_->deliver();
#endif
    world_->frame(dt);
    seconds_run_ += dt;
#ifdef LATCHKEY_HAVE_SDL
    // Headless drawing runs draw only the frames a capture asked for: drawing every frame of a long
    // replay in software would cost far more than running it.
    if (desktop_ && (!config_.headless || desktop_->capture_pending())) desktop_->render(*world_);
#endif
    if (headless_ && headless_->device_.quit_requested) running_ = false;
}

void GameSession::step_frame() {
    frame(frame_seconds());
    // A replay shown in a window plays at the display's pace, so it can be watched.
    wait_for_next_frame();
}

bool GameSession::running() const {
    return running_;
}

bool GameSession::screenshot(const std::string& path, std::string& error) {
#ifdef LATCHKEY_HAVE_SDL
    if (desktop_) {
        // Headless frames are not drawn as they run; draw the current one now.
        if (config_.headless) desktop_->render(*world_);
        if (desktop_->write_png(path)) return true;
        error = "could not write the PNG";
        return false;
    }
#endif
    (void)path;
    error = "no renderer in this run (a headless run draws only with --screenshot)";
    return false;
}

void GameSession::wait_for_next_frame() {
#ifdef LATCHKEY_HAVE_SDL
    if (desktop_ && !config_.headless) desktop_->wait_for_next_frame();
#endif
}

int GameSession::frames_drawn() const {
#ifdef LATCHKEY_HAVE_SDL
    if (desktop_) return desktop_->frames_drawn();
#endif
    return 0;
}

double GameSession::seconds_now() {
#ifdef LATCHKEY_HAVE_SDL
    if (desktop_) return desktop_->seconds_now();
#endif
    return seconds_run_;
}

}  // namespace lk
