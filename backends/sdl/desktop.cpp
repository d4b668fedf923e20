#include "backends/sdl/desktop.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>

#include "backends/sdl/libraries.h"
#include "backends/sdl/overlay.h"
#include "backends/sdl/painter.h"
#include "backends/sdl/png_file.h"
#include "backends/sdl/services.h"
#include "backends/sdl/state.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"

namespace lk::sdl {

namespace {

constexpr Uint32 kIdleWaitMs = 33;  // an idle screen still runs game timers about 30 times a second
constexpr double kFrameSeconds = 1.0 / 60;

bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

std::string env_or(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// The X input method SDL opens at start-up parses the locale's compose table (half a megabyte,
// a fifth of a warm start's CPU). The game reads keys, never composed text, so the table is left
// empty while SDL starts; a player's own XCOMPOSEFILE is kept, and the variable is gone again
// before anything (a browser opened for a link) could inherit it.
class NoComposeTable {
public:
    NoComposeTable() {
#if defined(__linux__) && !defined(__ANDROID__)
        if (std::getenv("XCOMPOSEFILE")) return;
        set_ = setenv("XCOMPOSEFILE", "/dev/null", 0) == 0;
#endif
    }
    ~NoComposeTable() {
        if (set_) unsetenv("XCOMPOSEFILE");
    }
    NoComposeTable(const NoComposeTable&) = delete;
    NoComposeTable& operator=(const NoComposeTable&) = delete;

private:
    bool set_ = false;
};

// SDL itself, stopped last; the picture and font libraries open on first use (libraries.h).
struct SdlLibraries {
    bool sdl = false;
    ~SdlLibraries() {
        if (sdl) SDL_Quit();
    }
};

}  // namespace

struct Desktop::Impl {
    SdlLibraries libraries;
    DesktopOptions options;
    DesktopState state;
    WindowPtr window;
    RendererPtr renderer;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<TextCache> text;
    std::unique_ptr<Painter> painter;
    std::unique_ptr<DesktopPlatform> platform;

    // Frames are drawn straight into the window; what was drawn is kept as a list, to draw again for
    // write_png and to skip frames that would look the same.
    bool drawn = false;
    Vec2 drawn_size{};
    std::vector<DrawItem> last_list;
    bool dirty = true;
    bool had_panels = false;
    bool idle = false;
    bool vsync = false;
    bool fullscreen = false;
    SDL_Rect windowed{};  // the window's place before full screen
    int frames_drawn = 0;
    SDL_FingerID finger = 0;
    bool finger_down = false;
    std::set<SDL_FingerID> fingers;  // every finger on the screen, for gestures of several
    Uint64 start_counter = SDL_GetPerformanceCounter();
    double last_frame = 0;

    double now() const {
        return static_cast<double>(SDL_GetPerformanceCounter() - start_counter) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }

    // Window points (mouse) to the drawable pixels the camera works in.
    Vec2 to_pixels(float x, float y) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window.get(), &ww, &wh);
        Vec2 d = state.drawable_size();
        if (ww <= 0 || wh <= 0) return {x, y};
        return {x * d.x / static_cast<float>(ww), y * d.y / static_cast<float>(wh)};
    }

    // Full screen is a borderless window over the whole display, moved and sized by the game itself:
    // without a window manager nobody acts on a full-screen request, and the window would stay where
    // it was while the game drew for the display's size. The window's place is kept for the way back.
    void toggle_fullscreen() {
        SDL_Window* w = window.get();
        if (!fullscreen) {
            SDL_GetWindowPosition(w, &windowed.x, &windowed.y);
            SDL_GetWindowSize(w, &windowed.w, &windowed.h);
            SDL_Rect display{};
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w)), &display) != 0) {
                log::warning(std::string("could not change full screen: ") + SDL_GetError());
                return;
            }
            SDL_SetWindowBordered(w, SDL_FALSE);
            SDL_SetWindowPosition(w, display.x, display.y);
            SDL_SetWindowSize(w, display.w, display.h);
            SDL_RaiseWindow(w);
        } else {
            SDL_SetWindowBordered(w, SDL_TRUE);
            SDL_SetWindowSize(w, windowed.w, windowed.h);
            SDL_SetWindowPosition(w, windowed.x, windowed.y);
        }
        fullscreen = !fullscreen;
        dirty = true;
    }

    // The game's name for a key; nothing for keys it does not read.
    static std::optional<Key> key_of(const SDL_Keysym& k) {
        switch (k.sym) {
            case SDLK_LEFT:
                return Key::left;
            case SDLK_RIGHT:
                return Key::right;
            case SDLK_UP:
                return Key::up;
            case SDLK_DOWN:
                return Key::down;
            case SDLK_TAB:
                return (k.mod & KMOD_SHIFT) ? Key::back_tab : Key::tab;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
            case SDLK_SPACE:
                if (k.mod & KMOD_ALT) return std::nullopt;  // full screen
                return Key::enter;
            case SDLK_h:
                return Key::hint;
            default:
                return std::nullopt;
        }
    }

    static int button_of(Uint8 b) { return b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : 0; }

    // The top modal panel, if one is up.
    OverlayLayer* modal_layer(OverlayView* out = nullptr) {
        for (auto it = state.overlays.rbegin(); it != state.overlays.rend(); ++it)
            for (auto& v : (*it)->views())
                if (v.modal) {
                    if (out) *out = v;
                    return *it;
                }
        return nullptr;
    }

    // A press, release or key for a modal panel: it takes them all, so the game sees none.
    bool overlay_takes(const SDL_Event& e) {
        OverlayView view;
        OverlayLayer* layer = modal_layer(&view);
        if (!layer) return false;
        if (e.type == SDL_KEYDOWN) {
            auto key = e.key.keysym.sym;
            if ((key == SDLK_ESCAPE || key == SDLK_AC_BACK) && !e.key.repeat) layer->back();
            return true;
        }
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID) {
            Vec2 p = to_pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            Viewport v = letterbox(state.drawable_size());
            float scale = v.w > 0 ? 1600.0f / v.w : 1;
            std::string id = button_at(view, (p.x - v.x) * scale, (p.y - v.y) * scale);
            if (!id.empty()) layer->press(id);
            dirty = true;
            return true;
        }
        return e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERDOWN ||
               e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION;
    }

    void app_state(bool foreground) {
        if (state.app_state_listener) state.app_state_listener(foreground);
    }

    void handle(const SDL_Event& e, Input& input) {
        if (overlay_takes(e)) return;
        switch (e.type) {
            case SDL_APP_WILLENTERBACKGROUND:
                app_state(false);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                app_state(true);
                break;
            case SDL_QUIT:
                state.quit = true;
                break;
            case SDL_WINDOWEVENT:
                dirty = true;
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) app_state(false);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) app_state(true);
                break;
            case SDL_KEYDOWN: {
                auto key = e.key.keysym.sym;
                if ((key == SDLK_ESCAPE || key == SDLK_AC_BACK) && !e.key.repeat) input.back_key();
                bool alt_enter =
                    (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
                if ((key == SDLK_F11 || alt_enter) && !e.key.repeat) toggle_fullscreen();
                if (auto k = key_of(e.key.keysym); k && !e.key.repeat) input.key_down(*k);
                break;
            }
            case SDL_KEYUP: {
                if (auto k = key_of(e.key.keysym)) {
                    input.key_up(*k);
                    // Shift let go before Tab: both kinds of Tab are up.
                    if (*k == Key::tab || *k == Key::back_tab)
                        input.key_up(*k == Key::tab ? Key::back_tab : Key::tab);
                }
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry it
                Vec2 p = to_pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    input.pointer_down(p, button_of(e.button.button));
                else
                    input.pointer_up(p, button_of(e.button.button));
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                input.pointer_move(to_pixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // One finger is the pointer; others are ignored until it lifts.
                Vec2 d = state.drawable_size();
                Vec2 p{e.tfinger.x * d.x, e.tfinger.y * d.y};
                if (e.type != SDL_FINGERMOTION) {
                    if (e.type == SDL_FINGERDOWN)
                        fingers.insert(e.tfinger.fingerId);
                    else
                        fingers.erase(e.tfinger.fingerId);
                    input.set_touch_count(static_cast<int>(fingers.size()));
                }
                if (e.type == SDL_FINGERDOWN && !finger_down) {
                    finger_down = true;
                    finger = e.tfinger.fingerId;
                    input.pointer_down(p, 0);
                } else if (finger_down && e.tfinger.fingerId == finger) {
                    if (e.type == SDL_FINGERMOTION) {
                        input.pointer_move(p);
                    } else if (e.type == SDL_FINGERUP) {
                        finger_down = false;
                        input.pointer_up(p, 0);
                    }
                }
                break;
            }
            default:
                break;
        }
    }

    std::vector<OverlayView> panels_now() {
        std::vector<OverlayView> panels;
        for (auto* layer : state.overlays)
            for (auto& v : layer->views())
                panels.push_back(std::move(v));
        return panels;
    }

    // The whole picture into the window's back buffer; shown only by a present.
    void draw(const std::vector<DrawItem>& list, const std::vector<OverlayView>& panels, Vec2 size) {
        SDL_SetRenderTarget(renderer.get(), nullptr);
        painter->paint(list, size);
        for (auto& v : panels)
            paint_overlay(renderer.get(), *text, v, letterbox(size));
        text->end_frame();
    }

    SurfacePtr read(const SDL_Rect& r) {
        SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!s) return nullptr;
        if (SDL_RenderReadPixels(renderer.get(), &r, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0)
            return nullptr;
        return s;
    }

    // Reads the frame just drawn, before it is presented.
    void take_captures() {
        if (!state.captures.pending()) return;
        Viewport v = letterbox(drawn_size);
        SDL_Rect r{static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y)),
                   static_cast<int>(std::lround(v.w)), static_cast<int>(std::lround(v.h))};
        state.captures.take(
            [&](const std::string& name) -> std::optional<Vec2> {
                SurfacePtr pixels = read(r);
                if (!pixels) {
                    log::warning(std::string("screen capture failed: ") + SDL_GetError());
                    return std::nullopt;
                }
                Vec2 size{static_cast<float>(pixels->w), static_cast<float>(pixels->h)};
                textures->put(name, std::move(pixels));
                return size;
            },
            [&](const std::string& name) { textures->drop(name); }, state.deliveries);
    }

    void render(World& world) {
        Vec2 size = state.drawable_size();
        if (size.x <= 0 || size.y <= 0 || (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_MINIMIZED)) {
            idle = true;  // nothing to show: wait rather than spin, since no present paces the loop
            return;
        }
        // Frames after the first make what was shown rough sharp, one picture a frame.
        if (drawn && textures->sharpen_one()) dirty = true;
        auto list = build_draw_list(world);
        std::vector<OverlayView> panels = panels_now();
        // Panels change with the clock (a countdown): while one is up every frame is drawn. A capture
        // reads the frame as it is drawn.
        bool redraw = dirty || !panels.empty() || had_panels || !drawn || size != drawn_size ||
                      list != last_list || state.captures.pending();
        had_panels = !panels.empty();
        idle = !redraw;
        if (!redraw) return;
        draw(list, panels, size);
        drawn = true;
        drawn_size = size;
        last_list = std::move(list);
        dirty = false;
        ++frames_drawn;
        take_captures();
        SDL_RenderPresent(renderer.get());
    }

    void wait() {
        if (state.offscreen) return;  // nobody watches: tools run as fast as they can
        if (idle) {
            // Nothing moved: sleep until input arrives or a game timer may be due.
            SDL_WaitEventTimeout(nullptr, static_cast<int>(kIdleWaitMs));
        } else if (!vsync) {
            double left = last_frame + kFrameSeconds - now();
            if (left > 0) SDL_Delay(static_cast<Uint32>(left * 1000));
        }
        last_frame = now();
    }
};

bool Desktop::display_available() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::string driver = env_or("SDL_VIDEODRIVER", "");
    if (driver == "dummy" || driver == "offscreen") return false;
    return env_set("DISPLAY") || env_set("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

std::unique_ptr<Desktop> Desktop::create(const DesktopOptions& options, std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<Desktop> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!options.offscreen && !display_available())
        return fail(
            "no display: there is no screen to open a window on (DISPLAY and WAYLAND_DISPLAY are not set). "
            "Run with --headless to play without a window, or add --screenshot FILE to draw the last frame "
            "to a PNG file.");
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    impl->state.offscreen = options.offscreen;
    impl->state.content_dir = options.content_dir;
    if (options.offscreen) {
        std::string driver = env_or("SDL_VIDEODRIVER", "");
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver == "offscreen" ? "offscreen" : "dummy",
                                SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
        // Tools drawing offscreen stay silent unless a sound driver is asked for.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const bool software = options.offscreen || options.renderer != "accelerated";
    // Without this the window surface itself goes through GL, which costs most of a start-up.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    {
        NoComposeTable no_compose;
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return fail(std::string("SDL could not start: ") + SDL_GetError());
    }
    impl->libraries.sdl = true;

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
    int w = options.width > 0 ? options.width : 1600, h = options.height > 0 ? options.height : 720;
    impl->window.reset(
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags));
    if (!impl->window) return fail(std::string("could not open a window: ") + SDL_GetError());
    if (!software)
        impl->renderer.reset(SDL_CreateRenderer(
            impl->window.get(), -1,
            SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE));
    if (!impl->renderer)
        impl->renderer.reset(SDL_CreateRenderer(impl->window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!impl->renderer) return fail(std::string("could not make a renderer: ") + SDL_GetError());
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(impl->renderer.get(), &info);
    impl->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    if (!SDL_RenderTargetSupported(impl->renderer.get()))
        return fail("the renderer cannot draw into textures");
    log::debug(std::string("renderer: ") + (info.name ? info.name : "?") + (impl->vsync ? ", vsync" : ""));

    impl->state.window = impl->window.get();
    impl->state.renderer = impl->renderer.get();
    // A window shows a large new picture rough for a frame rather than waiting for it; what is drawn
    // offscreen (screenshots) is drawn sharp at once.
    impl->textures =
        std::make_unique<TextureCache>(impl->renderer.get(), options.content_dir, options.raster_cache_dir,
                                       !options.offscreen, options.shipped_rasters_dir);
    impl->state.textures = impl->textures.get();
    impl->text = std::make_unique<TextCache>(impl->renderer.get(), options.content_dir,
                                             options.raster_cache_dir, options.shipped_rasters_dir);
    impl->painter = std::make_unique<Painter>(impl->renderer.get(), *impl->textures, *impl->text);
    impl->platform = std::make_unique<DesktopPlatform>(impl->state, options.data_dir,
                                                       HouseAdSettings::from(options.services));

    if (SurfacePtr icon = impl->textures->load_surface("art/icon.svg", 64))
        SDL_SetWindowIcon(impl->window.get(), icon.get());
    else
        log::debug("window icon art/icon.svg not found in the content folder");
    return std::unique_ptr<Desktop>(new Desktop(std::move(impl)));
}

Desktop::Desktop(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Desktop::~Desktop() = default;

Platform& Desktop::platform() {
    return *impl_->platform;
}

void Desktop::deliver() {
    impl_->platform->curl().poll();
    impl_->platform->pictures().poll();
    for (auto* layer : impl_->state.overlays)
        layer->update(impl_->now());
    auto due = std::move(impl_->state.deliveries);
    impl_->state.deliveries.clear();
    for (auto& fn : due)
        fn();
}

bool Desktop::capture_pending() const {
    return impl_->state.captures.pending();
}

bool Desktop::pump(World& world) {
    deliver();
    Input& input = world.input();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        impl_->handle(e, input);
    input.set_window_size(impl_->state.drawable_size());
    return !impl_->state.quit;
}

void Desktop::render(World& world) {
    impl_->render(world);
}

bool Desktop::write_png(const std::string& path, std::string& error) {
    if (!impl_->drawn) {
        error = "no frame has been drawn";
        return false;
    }
    // After a present the window's back buffer may hold anything: the last frame is drawn again.
    Vec2 size = impl_->drawn_size;
    impl_->draw(impl_->last_list, impl_->panels_now(), size);
    SDL_Rect all{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    SurfacePtr s = impl_->read(all);
    if (!s) {
        error = std::string("the frame could not be read: ") + SDL_GetError();
        return false;
    }
    return write_png_file(*s, path, error);
}

void Desktop::wait_for_next_frame() {
    impl_->wait();
}
double Desktop::seconds_now() {
    return impl_->now();
}
int Desktop::frames_drawn() const {
    return impl_->frames_drawn;
}
void Desktop::invalidate() {
    impl_->dirty = true;
}

}  // namespace lk::sdl
