// The web program: the shipped scene on the web backend, one world frame per browser animation frame.
// The page's loader has put the scene into /content and mounted the save folder on /save before main().
#include <emscripten/emscripten.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/register_components.h"
#include "backends/headless/replay.h"
#include "backends/web/web_backend.h"
#include "backends/web/web_log.h"
#include "platform/core/class_state.h"
#include "platform/core/probes.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/scene/loader.h"
#include "rooms/url_opener.h"
#include "services/host_calls.h"

extern "C" void lk_page_fail(const char* message);

namespace {

constexpr const char* kScene = "/content/scenes/main.json";
constexpr const char* kSaveDir = "/save";
constexpr double kMaxFrameSeconds = 0.1;

// Addresses open through the page's own function, which takes them as an argument.
class PageOpener final : public rooms::PageUrlOpener {
public:
    explicit PageOpener(lk::Device& device) : device_(device) {}
    void open(const std::string& address) override { device_.open_url(address); }

private:
    lk::Device& device_;
};

struct WebGame final : lk::ReplayTarget {
    std::unique_ptr<lk::web::WebBackend> backend;
    std::unique_ptr<lk::World> world_;
    double last_ms = 0;
    bool stopped = false;

    lk::World& world() override { return *world_; }

    void frame(float dt, bool draw = true) {
        backend->pump(*world_);
        world_->frame(dt);
        if (draw || backend->capture_pending()) backend->render(*world_);
    }
    // A replay runs its frames back to back inside one call: only those a capture needs are drawn.
    void step_frame() override { frame(frame_seconds(), false); }
    bool screenshot(const std::string&, std::string& error) override {
        error = "the web page writes no picture files";
        return false;
    }
};

WebGame* g_game = nullptr;

void fail(const std::string& message) {
    lk_page_fail(message.c_str());
}

void animation_frame() {
    WebGame& game = *g_game;
    if (game.stopped) return;
    double now = emscripten_get_now();
    double dt = game.last_ms > 0 ? (now - game.last_ms) / 1000 : 0;
    game.last_ms = now;
    // A tab that was hidden comes back after a long gap: the game goes on where it was.
    game.frame(static_cast<float>(std::clamp(dt, 0.0, kMaxFrameSeconds)));
    if (game.backend->quit_requested()) {
        game.stopped = true;
        emscripten_cancel_main_loop();
        fail("The game has ended. Reload the page to play again.");
    }
}

// Text answers to the page's tests live until the next call.
std::string g_answer;
std::string g_http_answer;

}  // namespace

extern "C" {

// The value of a field the replay's expect reads ("current_bg", "inv_arr", "active Bg1"); "" when unknown.
EMSCRIPTEN_KEEPALIVE const char* lk_web_probe(const char* field) {
    g_answer.clear();
    if (!g_game || !field) return g_answer.c_str();
    std::string f(field);
    if (f.rfind("active ", 0) == 0) {
        lk::Node* n = g_game->world().root().find(f.substr(7));
        g_answer = !n ? "none" : n->active_in_hierarchy() ? "true" : "false";
    } else if (auto v = lk::resolve_expect(g_game->world(), f)) {
        g_answer = *v;
    }
    return g_answer.c_str();
}

// The canvas pixel at the centre of a node's collider (of an item's inventory icon for "item:N");
// false when there is none.
EMSCRIPTEN_KEEPALIVE int lk_web_node_point(const char* path, float* x, float* y) {
    if (!g_game || !path) return 0;
    std::string p(path);
    lk::World& w = g_game->world();
    lk::Node* n = p.rfind("item:", 0) == 0 ? lk::resolve_item(w, std::atoi(p.c_str() + 5)) : w.root().find(p);
    if (!n) return 0;
    auto* c = n->get<lk::BoxCollider>();
    lk::Vec2 at = lk::world_to_window(c ? c->world_center() : n->position().xy(), w.input().window_size());
    *x = at.x;
    *y = at.y;
    return 1;
}

// Runs a replay script to its end (frames as fast as they go); "0" or the exit code and its message.
EMSCRIPTEN_KEEPALIVE const char* lk_web_run_replay(const char* text) {
    g_answer = "2 no game";
    if (!g_game || !text) return g_answer.c_str();
    lk::ReplayScript script;
    lk::ReplayError error;
    if (!lk::parse_replay(text, script, error)) {
        g_answer = "2 " + error.text();
        return g_answer.c_str();
    }
    lk::ReplayResult r = lk::run_replay(script, *g_game);
    g_game->backend->redraw();
    g_answer = r.ok() ? "0" : std::to_string(r.exit_code) + " " + r.message;
    return g_answer.c_str();
}

// Starts a GET through the platform's HTTP client; lk_web_http_answer() gives "" until the answer arrived,
// then "ok STATUS BODY" or "failed STATUS ERROR".
EMSCRIPTEN_KEEPALIVE void lk_web_http_get(const char* url) {
    g_http_answer.clear();
    if (!g_game || !url) return;
    g_game->backend->platform().http().get(url, [](const lk::Http::Response& r) {
        g_http_answer =
            (r.ok ? "ok " : "failed ") + std::to_string(r.status) + " " + (r.ok ? r.body : r.error);
    });
}
EMSCRIPTEN_KEEPALIVE const char* lk_web_http_answer() {
    return g_http_answer.c_str();
}

// Draws the next frame even when nothing changed (tests read its pixels).
EMSCRIPTEN_KEEPALIVE void lk_web_redraw() {
    if (g_game) g_game->backend->redraw();
}
}

int main() {
    lk::log::set_sink(std::make_shared<lk::web::ConsoleLogSink>());
    lk::register_all_components();
    static WebGame game;
    std::string error;
    game.backend = lk::web::WebBackend::create(kSaveDir, &error);
    if (!game.backend) {
        fail(error);
        return 1;
    }
    if (!lk::web::WebBackend::storage_ok())
        lk::log::warning("the browser gives no storage for saves: progress lasts only until the page closes");

    lk::SceneLoadResult scene = lk::load_scene_file(kScene);
    if (!scene.ok()) {
        for (auto& e : scene.errors)
            lk::log::error(e.text());
        fail("The game's scene could not be read" +
             (scene.errors.empty() ? std::string(".") : ": " + scene.errors.front().text()));
        return 1;
    }
    lk::reset_all_class_state();
    lk::Settings settings;
    settings.platform = lk::PlatformId::web;
    settings.package_build = lk::web::WebBackend::package_build();
    settings.data_dir = kSaveDir;
    game.world_ = std::make_unique<lk::World>(game.backend->platform(), settings);
    game.world_->set_root(std::move(scene.root));
    rooms::set_page_url_opener(std::make_shared<PageOpener>(game.backend->platform().device()));
    game.backend->on_host_call([](const lk::web::HostCall& c) {
        services::call_from_host(g_game->world(), c.method, c.argument, c.has_argument);
    });
    g_game = &game;
    emscripten_set_main_loop(animation_frame, 0, false);
    return 0;
}
