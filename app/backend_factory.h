#pragma once
// The one place that knows which backends this build has (headless always; the desktop with
// LATCHKEY_SDL; the web page under Emscripten) and picks one for a run.
#include <map>
#include <memory>
#include <string>

#include "platform/services/backend.h"

namespace lk {

class HeadlessPlatform;

struct BackendRequest {
    bool headless = true;
    bool drawing = false;  // headless only: an offscreen renderer, for screenshots
    int width = 1600, height = 720;
    std::string title = "Latchkey";
    std::string content_dir;
    std::string data_dir;
    std::string renderer = "software";            // desktop: software | accelerated
    std::string raster_cache_dir;                 // desktop: SVG rasters kept between runs; "" : none
    std::string shipped_rasters_dir;              // desktop: the first frame's rasters the build made
    std::map<std::string, std::string> services;  // desktop: the build's service settings
};

struct OpenedBackend {
    std::unique_ptr<Backend> backend;      // null on failure, with error set
    HeadlessPlatform* headless = nullptr;  // the recording platform of a headless run
    std::string error;
};

OpenedBackend open_backend(const BackendRequest& request);

// True when this build can show a window here (it has a window backend and a display is reachable).
bool window_available();
// Sends log lines where the window backend shows them (the desktop: SDL's log).
void use_window_log();

}  // namespace lk
