#pragma once
// One running game: a platform, the world on it and the loaded scene. The caller drives it one frame
// at a time (a loop on the desktop and in tools, the browser's animation callback on the web).
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/replay.h"
#include "platform/core/settings.h"

namespace lk {

class World;
class Node;
class Platform;
class HeadlessPlatform;
class Backend;

struct SessionConfig {
    Settings settings;  // data_dir already resolved
    std::string content_dir;
    std::string scene_path;
    bool headless = true;
    bool drawing = false;  // headless only: an offscreen renderer, for screenshots
    int width = 1600, height = 720;
    std::string title = "Latchkey";
    std::string renderer = "software";  // desktop: software | accelerated
    std::string raster_cache_dir;       // desktop: SVG rasters kept between runs; "" : none
    std::string shipped_rasters_dir;    // desktop: the first frame's rasters the build made; "" : none
};

class GameSession final : public ReplayTarget {
public:
    struct Start {
        std::unique_ptr<GameSession> session;  // null on failure
        std::vector<std::string> errors;       // one line each ("file: json/path: reason" for scenes)
        int exit_code = 0;
    };
    // Loads the scene (the component classes must be registered) and makes it live.
    static Start create(const SessionConfig& config);
    // The same with a scene already built (a screen listing content errors, say).
    static Start create_with_root(const SessionConfig& config, std::unique_ptr<Node> root);
    // Replaces the scene as a restart would: class-wide state back to its initial values and a new
    // world on the same platform; the save file carries the progress over.
    void restart_with(std::unique_ptr<Node> root);
    // The game asked to start again (World::request_restart): the scene file is loaded afresh; a file
    // that no longer loads leaves the game running as it was, with its errors in the log.
    void start_again();
    ~GameSession() override;

    // One frame: the backend's pending answers and input, the world's frame, then the backend draws
    // it where it draws. Safe to call after the game stopped running (it does nothing).
    void frame(float dt);
    // False once the window was closed or the game asked to quit.
    bool running() const;

    World& world() override { return *world_; }
    Platform& platform();
    HeadlessPlatform* headless() { return headless_; }  // null on the desktop
    const SessionConfig& config() const { return config_; }
    // Virtual-clock seconds run so far (wall-clock seconds on the desktop).
    double seconds_run() const { return seconds_run_; }

    // --- replay target: fixed 1/60 s steps
    void step_frame() override;
    bool screenshot(const std::string& path, std::string& error) override;

    // --- real-time pacing (no-ops when headless)
    void wait_for_next_frame();
    double seconds_now();
    // Frames the desktop has drawn and shown (0 when headless).
    int frames_drawn() const;

private:
    explicit GameSession(SessionConfig config);

    SessionConfig config_;
    std::unique_ptr<Backend> backend_;
    HeadlessPlatform* headless_ = nullptr;  // inside backend_
    std::unique_ptr<World> world_;          // last: it goes before the platform it stands on
    bool running_ = true;
    double seconds_run_ = 0;
};

}  // namespace lk
