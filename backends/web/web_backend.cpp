/*
 * Collects what the page sends between frames and hands it to the game at fixed points of the
 * frame. The page's calls only queue events, answers and host calls; begin_frame empties the
 * queues into the world's input, the waiting callbacks and the host handler. After the world's own
 * frame, end_frame builds the draw list and paints it only when the picture differs from the last
 * one or a capture is waiting. The queues, drawing caches and services share one Impl, which the
 * backend owns.
 */
#include "backends/web/web_backend.h"

#include <cmath>
#include <deque>
#include <optional>

#include "backends/web/js_calls.h"
#include "backends/web/painter.h"
#include "backends/web/services.h"
#include "backends/web/web_state.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"

namespace lk::web {

namespace {

// Not owning: create sets it to the newest backend, and that backend's destructor clears it.
WebBackend* g_current = nullptr;

// Kinds past the pointer's own 0 down, 1 up, 2 move.
constexpr int kKeyDown = 3, kKeyUp = 4, kTouches = 5;

// One record for pointer, key and touch events, so that a single queue keeps their order. By kind,
// `button` holds the pointer's button, the key's number or the count of fingers.
struct PointerEvent {
    int kind = 0;
    Vec2 px;
    int button = 0;
};

}  // namespace

// The order of members matters: the painter is built with textures and text, so both come before
// it, and the platform, built on the state, is destroyed before it.
struct WebBackend::Impl {
    WebState state;
    Textures textures;
    TextCache text;
    Painter painter{textures, text};
    std::unique_ptr<WebPlatform> platform;
    std::deque<PointerEvent> pointer_events;
    int back_keys = 0;
    std::deque<HostCall> host_calls;
    std::function<void(const HostCall&)> host_handler;

    // What the canvas shows now: end_frame compares the new list and size with these. Clearing
    // `drawn` forces the next paint.
    std::vector<DrawItem> last_list;
    Vec2 drawn_size{};
    bool drawn = false;
    bool announced = false;
    bool captures_only = false;
    bool page_paused = false;
    int frames_drawn = 0;

    void take_captures() {
        if (!state.captures.pending()) return;
        // Only the viewport within the drawn canvas is captured, its edges rounded to whole
        // pixels, and the size handed on is the rounded one.
        Viewport v = letterbox(drawn_size);
        int x = static_cast<int>(std::lround(v.x)), y = static_cast<int>(std::lround(v.y));
        int w = static_cast<int>(std::lround(v.w)), h = static_cast<int>(std::lround(v.h));
        state.captures.take(
            [&](const std::string& name) -> std::optional<Vec2> {
                int texture = lk_gl_capture(x, y, w, h);
                if (!texture) {
                    log::warning("screen capture failed");
                    return std::nullopt;
                }
                Vec2 size{static_cast<float>(w), static_cast<float>(h)};
                textures.put(name, texture, size);
                return size;
            },
            [&](const std::string& name) { textures.drop(name); }, state.deliveries);
    }
};

std::unique_ptr<WebBackend> WebBackend::create(const std::string& data_dir, std::string* error) {
    if (!lk_gl_start()) {
        if (error) *error = "this browser cannot draw the game: WebGL is off or not supported";
        return nullptr;
    }
    // The Impl stays at one heap address when its pointer moves into the backend, so the pointers
    // and references to its state and textures remain valid.
    auto impl = std::make_unique<Impl>();
    impl->state.textures = &impl->textures;
    impl->platform = std::make_unique<WebPlatform>(impl->state, data_dir);
    std::unique_ptr<WebBackend> backend(new WebBackend(std::move(impl)));
    // Set before the page starts listening, so that the first event already finds a backend.
    g_current = backend.get();
    lk_page_listen();
    return backend;
}

WebBackend::WebBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WebBackend::~WebBackend() {
    // A newer backend may have taken the pointer already; destroying an older one must leave it
    // alone.
    if (g_current == this) g_current = nullptr;
}

WebBackend* WebBackend::current() {
    return g_current;
}

Platform& WebBackend::platform() {
    return *impl_->platform;
}

bool WebBackend::package_build() {
    return lk_page_package_build();
}

bool WebBackend::storage_ok() {
    return lk_page_storage_ok();
}

void WebBackend::redraw() {
    impl_->drawn = false;
}

void WebBackend::set_page_paused(bool paused) {
    impl_->page_paused = paused;
}

bool WebBackend::page_paused() const {
    return impl_->page_paused;
}

void WebBackend::on_host_call(std::function<void(const HostCall&)> handler) {
    impl_->host_handler = std::move(handler);
}

bool WebBackend::begin_frame(World& world) {
    auto& s = impl_->state;
    // The queue is moved aside before it runs: a callback may queue another answer, which then
    // waits for the next frame instead of changing the deque being walked.
    auto due = std::move(s.deliveries);
    s.deliveries.clear();
    for (auto& fn : due)
        fn();
    int w = 0, h = 0;
    lk_gl_fit(&w, &h);
    // A canvas without width or height keeps the last usable size.
    if (w > 0 && h > 0) s.canvas = {static_cast<float>(w), static_cast<float>(h)};
    Input& input = world.input();
    input.set_window_size(s.canvas);
    for (auto& e : impl_->pointer_events) {
        if (e.kind == 0)
            input.pointer_down(e.px, e.button);
        else if (e.kind == 1)
            input.pointer_up(e.px, e.button);
        else if (e.kind == 2)
            input.pointer_move(e.px);
        else if (e.kind == kKeyDown || e.kind == kKeyUp)
            (e.kind == kKeyDown ? input.key_down(static_cast<Key>(e.button))
                                : input.key_up(static_cast<Key>(e.button)));
        else if (e.kind == kTouches)
            input.set_touch_count(e.button);
    }
    impl_->pointer_events.clear();
    // Back presses are only counted, so they reach the input after all the queued events of the
    // frame, whenever they came.
    for (; impl_->back_keys > 0; --impl_->back_keys)
        input.back_key();
    // Taken aside like the answers: a call queued by the handler runs next frame. Without a
    // handler the calls are dropped with a warning, not kept for later.
    auto calls = std::move(impl_->host_calls);
    impl_->host_calls.clear();
    for (auto& c : calls) {
        if (impl_->host_handler)
            impl_->host_handler(c);
        else
            log::warning("host call " + c.method + " ignored: the game is not running");
    }
    return true;
}

bool WebBackend::end_frame(World& world) {
    auto& m = *impl_;
    // In this mode a frame without a waiting capture skips even building the draw list; the quit
    // request still gets through.
    if (m.captures_only && !m.state.captures.pending()) return !m.state.quit;
    Vec2 size = m.state.canvas;
    auto list = build_draw_list(world);
    bool redraw = !m.drawn || size != m.drawn_size || list != m.last_list || m.state.captures.pending();
    if (redraw) {
        m.painter.paint(list, size);
        m.text.end_frame();
        m.last_list = std::move(list);
        m.drawn_size = size;
        m.drawn = true;
        ++m.frames_drawn;
    }
    // Pictures the browser is still decoding are see-through in this frame: a capture or the title
    // shown as ready waits for the frame drawn once they are in. A replay run at once gives the browser
    // no time to decode: its captures are taken as they are.
    if (!m.captures_only && lk_gl_pending() > 0) return !m.state.quit;
    m.take_captures();
    // The page is told once, after the first frame that gets this far; frames held back above do
    // not count.
    if (!m.announced) {
        m.announced = true;
        lk_page_ready();
    }
    return !m.state.quit;
}

bool WebBackend::screenshot(World&, const std::string&, std::string& error) {
    error = "the web page writes no picture files";
    return false;
}

int WebBackend::frames_drawn() const {
    return impl_->frames_drawn;
}

void WebBackend::draw_only_captures(bool on) {
    impl_->captures_only = on;
    // Frames were skipped while the mode was on, so the canvas may be behind the world: the next
    // frame is painted in any case.
    if (!on) impl_->drawn = false;
}

void WebBackend::pointer(int kind, float x, float y, int button) {
    impl_->pointer_events.push_back({kind, {x, y}, button});
}

void WebBackend::back_key() {
    ++impl_->back_keys;
}

void WebBackend::key(int key, bool down) {
    // Refuses numbers outside the Key enum here, because begin_frame casts the stored number back
    // without a check.
    if (key < 0 || key >= static_cast<int>(Key::count)) return;
    impl_->pointer_events.push_back({down ? kKeyDown : kKeyUp, {}, key});
}

void WebBackend::touches(int fingers) {
    impl_->pointer_events.push_back({kTouches, {}, fingers < 0 ? 0 : fingers});
}

void WebBackend::answer(int id, int code, std::string body, std::string error) {
    auto& waiting = impl_->state.waiting;
    auto it = waiting.find(id);
    // An id is answered once: its entry is erased below, so a second answer or an unknown id ends
    // here.
    if (it == waiting.end()) return;
    auto fn = std::move(it->second);
    waiting.erase(it);
    // Answers reach the game at the next frame, as on every other platform.
    impl_->state.deliveries.push_back([fn = std::move(fn), code, body = std::move(body),
                                       error = std::move(error)] { fn(code, body, error); });
}

void WebBackend::picked(int id, bool closing, const DateTime& value) {
    auto& open = impl_->state.pickers;
    auto it = open.find(id);
    if (it == open.end()) return;
    if (!value.valid()) {
        log::warning("picker answer ignored: " + value.text() + " is no date and time");
        return;
    }
    // A change copies its callback, since more changes may follow; closing moves the callback out,
    // because the picker is erased on the next line. A picker without that callback queues
    // nothing.
    auto fn = closing ? std::move(it->second.closed) : it->second.changed;
    if (closing) open.erase(it);
    if (fn) impl_->state.deliveries.push_back([fn = std::move(fn), value] { fn(value); });
}

void WebBackend::host_call(HostCall call) {
    impl_->host_calls.push_back(std::move(call));
}

}  // namespace lk::web
