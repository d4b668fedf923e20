/*
 * Brings one game to life and drives it frame by frame. create loads the scene file and passes its
 * root to create_with_root, which opens the backend and then calls restart_with to build the world
 * on the backend's platform. Later scene changes come through restart_with again, so one backend
 * can outlive many worlds. frame gives the backend its turn before and after the world's; once
 * running_ turns false nothing here sets it back.
 */
#include "app/game_session.h"

#include <filesystem>

#include "app/backend_factory.h"
#include "app/quit_signals.h"
#include "platform/core/class_state.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/scene/loader.h"
#include "platform/services/backend.h"

namespace lk {

GameSession::GameSession(SessionConfig config) : config_(std::move(config)) {}

// Defined here because the header just forward-declares Backend and World, and unique_ptr needs
// the complete types to delete them.
GameSession::~GameSession() = default;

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
        // ok() can be false with no error listed; this line makes sure a failed start has
        // something to show.
        if (start.errors.empty()) start.errors.push_back(config.scene_path + ": the scene has no root node");
        start.exit_code = 1;
        return start;
    }
    return create_with_root(config, std::move(scene.root));
}

GameSession::Start GameSession::create_with_root(const SessionConfig& config, std::unique_ptr<Node> root) {
    Start start;
    std::unique_ptr<GameSession> s(new GameSession(config));
    BackendRequest request;
    request.headless = config.headless;
    request.drawing = config.drawing;
    request.width = config.width;
    request.height = config.height;
    request.title = config.title;
    request.content_dir = config.content_dir;
    request.data_dir = config.settings.data_dir;
    request.renderer = config.renderer;
    request.raster_cache_dir = config.raster_cache_dir;
    request.shipped_rasters_dir = config.shipped_rasters_dir;
    request.services = config.settings.services;
    OpenedBackend opened = open_backend(request);
    if (!opened.backend) {
        start.exit_code = 1;
        start.errors.push_back(std::move(opened.error));
        return start;
    }
    // restart_with asks backend_ for its platform, so the backend has to be in place first.
    s->backend_ = std::move(opened.backend);
    s->headless_ = opened.headless;
    s->restart_with(std::move(root));
    start.session = std::move(s);
    return start;
}

Platform& GameSession::platform() {
    return backend_->platform();
}

void GameSession::restart_with(std::unique_ptr<Node> root) {
    // The old world goes first: its components stop their sounds while the platform still stands.
    world_.reset();
    // A session starts the game as a new process would: every class-wide field at its initial value.
    reset_all_class_state();
    world_ = std::make_unique<World>(backend_->platform(), config_.settings);
    world_->set_root(std::move(root));
}

void GameSession::frame(float dt) {
    // A quit signal ends the game after the frame it came in.
    if (quit_signal()) running_ = false;
    if (!running_) return;
    // When the backend declines the frame, the world does not advance and seconds_run_ stays as it
    // was.
    if (!backend_->begin_frame(*world_)) {
        running_ = false;
        return;
    }
    world_->frame(dt);
    seconds_run_ += dt;
    if (!backend_->end_frame(*world_)) running_ = false;
    // Restarting waits until end_frame is done with the old world, which restart_with destroys. A
    // session that has just stopped does not start over.
    if (running_ && world_->take_restart_request()) start_again();
}

// The file is loaded before the old world is given up, so a failed load can still return to it.
void GameSession::start_again() {
    SceneLoadResult scene = load_scene_file(config_.scene_path);
    if (!scene.ok()) {
        for (auto& e : scene.errors)
            log::error(e.text());
        log::error(config_.scene_path + ": the game cannot start again; it plays on");
        return;
    }
    restart_with(std::move(scene.root));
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
    return backend_->screenshot(*world_, path, error);
}

void GameSession::wait_for_next_frame() {
    backend_->wait_for_next_frame();
}

int GameSession::frames_drawn() const {
    return backend_->frames_drawn();
}

double GameSession::seconds_now() {
    return backend_->seconds_now(seconds_run_);
}

}  // namespace lk
