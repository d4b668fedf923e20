/*
 * Builds the backend a run asks for from those compiled in, with SDL taken before the web when
 * both are defined. A windowed run gets the drawing backend itself; a headless run gets a
 * HeadlessBackend that may own a drawing one inside it. Failure is told by a null backend with the
 * reason in error.
 */
#include "app/backend_factory.h"

#include "backends/headless/headless_backend.h"
#include "platform/log/log.h"
#ifdef LATCHKEY_HAVE_SDL
#include "backends/sdl/desktop.h"
#include "backends/sdl/sdl_backend.h"
#include "backends/sdl/sdl_log.h"
#endif
#ifdef LATCHKEY_HAVE_WEB
#include "backends/web/web_backend.h"
#include "backends/web/web_log.h"
#endif

namespace lk {

namespace {

// The drawing backend of a run: a window, or an offscreen one for a headless run that draws.
std::unique_ptr<Backend> open_drawing(const BackendRequest& r, std::string& error) {
#ifdef LATCHKEY_HAVE_SDL
    sdl::DesktopOptions o;
    o.offscreen = r.headless;
    o.width = r.width;
    o.height = r.height;
    o.title = r.title;
    o.content_dir = r.content_dir;
    o.data_dir = r.data_dir;
    o.renderer = r.renderer;
    o.raster_cache_dir = r.raster_cache_dir;
    o.shipped_rasters_dir = r.shipped_rasters_dir;
    o.services = r.services;
    return sdl::make_backend(o, error);
#elif defined(LATCHKEY_HAVE_WEB)
    // The page's canvas; the save folder is the one the page mounted on the browser's store.
    if (r.headless) {
        error = "the web page draws only in its canvas";
        return nullptr;
    }
    return web::WebBackend::create(r.data_dir, &error);
#else
    (void)r;
    error = "this build has no desktop renderer";
    return nullptr;
#endif
}

}  // namespace

OpenedBackend open_backend(const BackendRequest& request) {
    OpenedBackend out;
    std::unique_ptr<Backend> drawing;
    // A headless run that draws nothing skips this and passes a null drawing backend on, so it
    // needs no renderer in the build.
    if (!request.headless || request.drawing) {
        drawing = open_drawing(request, out.error);
        if (!drawing) return out;
    }
    if (!request.headless) {
        out.backend = std::move(drawing);
        return out;
    }
    auto headless =
        std::make_unique<HeadlessBackend>(request.data_dir, request.content_dir, std::move(drawing));
    // Taken before the move below empties the local pointer. The object stays where it is on the
    // heap, so this pointer is good for as long as out.backend lives.
    out.headless = &headless->headless();
    out.backend = std::move(headless);
    return out;
}

bool window_available() {
#ifdef LATCHKEY_HAVE_SDL
    return sdl::Desktop::display_available();
#elif defined(LATCHKEY_HAVE_WEB)
    return true;
#else
    return false;
#endif
}

// With neither window backend in the build this does nothing, and the log sink stays as it was.
void use_window_log() {
#ifdef LATCHKEY_HAVE_SDL
    log::set_sink(std::make_shared<sdl::SdlLogSink>());
#elif defined(LATCHKEY_HAVE_WEB)
    log::set_sink(std::make_shared<web::ConsoleLogSink>());
#endif
}

}  // namespace lk
