#pragma once
// The desktop backend: an SDL window (or an offscreen one when there is no display), drawing of the
// live world, sound, input and the desktop's services. The game code is the same as headless.
#include <map>
#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/services/platform.h"

namespace lk::sdl {

struct DesktopOptions {
    bool offscreen = false;  // no window on screen: the dummy video driver and the software renderer
    int width = 1600, height = 720;
    std::string title = "Latchkey";
    std::string content_dir;  // images, sounds and fonts are looked up here
    std::string data_dir;     // saves; "" picks the per-user folder
    // "software": SDL's own renderer straight into the window surface, no GL loaded (starts fastest
    // and costs least where the GPU is emulated); "accelerated": the GPU renderer with vsync.
    std::string renderer = "software";
    std::string raster_cache_dir;                 // SVG rasters kept between runs; "" : none
    std::string shipped_rasters_dir;              // the first frame's rasters the build made; "" : none
    std::map<std::string, std::string> services;  // the build's service settings (house ads)
};

class Desktop {
public:
    // Null with *error set when SDL cannot start (for example no display and offscreen false).
    static std::unique_ptr<Desktop> create(const DesktopOptions& options, std::string* error);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    Platform& platform();  // the desktop Platform (storage, audio, dialogs, device, capture, ...)
    // Runs the answers (dialogs, captures, ...) that became due since the last frame; pump does it too.
    void deliver();
    // A capture was asked for and waits for the next render.
    bool capture_pending() const;
    // Feeds window, mouse, touch and key events into world.input(); false once the user quits.
    bool pump(World& world);
    // Draws the frame into the window and presents it, when it differs from the last one drawn.
    void render(World& world);
    // The last rendered frame as a PNG file.
    bool write_png(const std::string& path, std::string& error);
    // Paces the loop: vsync when something moves, a blocking wait when the screen is idle.
    void wait_for_next_frame();
    // A monotonic clock in seconds, for frame dt.
    double seconds_now();
    // True when a window can be shown (a display server is reachable).
    static bool display_available();
    // Frames actually drawn so far: an unchanged screen is not drawn again.
    int frames_drawn() const;
    // The next render draws even if nothing changed (benchmarks of the drawing itself).
    void invalidate();

    struct Impl;

private:
    explicit Desktop(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace lk::sdl
