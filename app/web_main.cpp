// The web program: the shipped scene on the web backend, one world frame per browser animation frame.
// The page's loader has put the scene into /content and mounted the save folder on /save before main().
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "app/backend_factory.h"
#include "app/game_session.h"
#include "app/register_components.h"
#include "app/settings_file.h"
#include "backends/headless/replay.h"
#include "backends/web/web_backend.h"
#include "outreach/host_calls.h"
#include "platform/core/probes.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/log/repeated_warnings.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "rooms/url_opener.h"

extern "C" {
void lk_page_fail(const char* message);
// The page calls lk_web_frame once per animation frame of the browser from lk_page_frames on, until
// lk_page_stop_frames (the toolchain's own main loop brings a large part of its browser library along).
void lk_page_frames();
void lk_page_stop_frames();
}

namespace {

constexpr const char* kScene = "/content/scenes/main.json";
constexpr const char* kSaveDir = "/save";
// The build's settings file, packed with the scene; only its services (store links, brands, ad and
// table settings) apply here: the page owns the window, the platform and the save folder.
constexpr const char* kSettings = "/content/settings.json";
constexpr double kMaxFrameSeconds = 0.1;

// Addresses open through the page's own function, which takes them as an argument.
class PageOpener final : public rooms::PageUrlOpener {
public:
    explicit PageOpener(lk::Device& device) : device_(device) {}
    void open(const std::string& address) override { device_.open_url(address); }

private:
    lk::Device& device_;
};

std::unique_ptr<lk::GameSession> g_session;
double g_last_ms = 0;
// A host page may flood the game with calls it refuses: ten lines of a kind every two seconds at most.
lk::RepeatedWarnings g_host_warnings(10, 2, [] { return emscripten_get_now() / 1000; });

void fail(const std::string& message) {
    lk_page_fail(message.c_str());
}

lk::web::WebBackend& backend() {
    return *lk::web::WebBackend::current();
}

// Text answers to the page's tests live until the next call.
std::string g_answer;
std::string g_http_answer;

}  // namespace

extern "C" {

// One frame of the world, called by the page once per animation frame.
EMSCRIPTEN_KEEPALIVE void lk_web_frame() {
    if (!g_session) return;
    double now = emscripten_get_now();
    double dt = g_last_ms > 0 ? (now - g_last_ms) / 1000 : 0;
    g_last_ms = now;
    // A tab that was hidden comes back after a long gap: the game goes on where it was. Under the turn
    // page the game's clock stands still; frames still run for the host's calls and the first picture.
    if (backend().page_paused()) dt = 0;
    g_session->frame(static_cast<float>(std::clamp(dt, 0.0, kMaxFrameSeconds)));
    g_host_warnings.flush();
    if (!g_session->running()) {
        lk_page_stop_frames();
        fail("The game has ended. Reload the page to play again.");
    }
}

// The value of a field the replay's expect reads ("current_bg", "inv_arr", "active Bg1"); "" when unknown.
EMSCRIPTEN_KEEPALIVE const char* lk_web_probe(const char* field) {
    g_answer.clear();
    if (!g_session || !field) return g_answer.c_str();
    std::string f(field);
    if (f.rfind("active ", 0) == 0) {
        lk::Node* n = g_session->world().root().find(f.substr(7));
        g_answer = !n ? "none" : n->active_in_hierarchy() ? "true" : "false";
    } else if (auto v = lk::resolve_expect(g_session->world(), f)) {
        g_answer = *v;
    }
    return g_answer.c_str();
}

// The canvas pixel at the centre of a node's collider (of an item's inventory icon for "item:N");
// false when there is none.
EMSCRIPTEN_KEEPALIVE int lk_web_node_point(const char* path, float* x, float* y) {
    if (!g_session || !path) return 0;
    std::string p(path);
    lk::World& w = g_session->world();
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
    if (!g_session || !text) return g_answer.c_str();
    lk::ReplayScript script;
    lk::ReplayError error;
    if (!lk::parse_replay(text, script, error)) {
        g_answer = "2 " + error.text();
        return g_answer.c_str();
    }
    backend().draw_only_captures(true);
    lk::ReplayResult r = lk::run_replay(script, *g_session);
    backend().draw_only_captures(false);
    g_answer = r.ok() ? "0" : std::to_string(r.exit_code) + " " + r.message;
    return g_answer.c_str();
}

// Starts a GET through the platform's HTTP client; lk_web_http_answer() gives "" until the answer arrived,
// then "ok STATUS BODY" or "failed STATUS ERROR".
// A timeout of 0 or less keeps the request's default.
EMSCRIPTEN_KEEPALIVE void lk_web_http_get(const char* url, double timeout_seconds) {
    g_http_answer.clear();
    if (!g_session || !url) return;
    lk::Http::Request request(url);
    if (timeout_seconds > 0) request.timeout_seconds = timeout_seconds;
    g_session->platform().http().get(request, [](const lk::Http::Response& r) {
        g_http_answer =
            (r.ok ? "ok " : "failed ") + std::to_string(r.status) + " " + (r.ok ? r.body : r.error);
    });
}
EMSCRIPTEN_KEEPALIVE const char* lk_web_http_answer() {
    return g_http_answer.c_str();
}

// Another tab took the game over: this one runs no more frames.
EMSCRIPTEN_KEEPALIVE void lk_web_stop() {
    lk_page_stop_frames();
}

// Runs an operation of a component on the node at `path` ("testing/Dialogs", "OnDatePicker") as a button
// wired in the scene would; "" when it ran, else why not.
EMSCRIPTEN_KEEPALIVE const char* lk_web_call(const char* path, const char* operation) {
    g_answer = "no game";
    if (!g_session || !path || !operation) return g_answer.c_str();
    lk::Node* n = g_session->world().root().find(path);
    if (!n) {
        g_answer = std::string("no node ") + path;
        return g_answer.c_str();
    }
    auto& registry = lk::Registry::instance();
    for (auto& c : n->components()) {
        const lk::TypeInfo* type = registry.find_for(*c);
        if (!type || type->operations.find(std::string_view(operation)) == type->operations.end()) continue;
        std::string error;
        g_answer = registry.call(*c, operation, "", &error) ? "" : error;
        return g_answer.c_str();
    }
    g_answer = std::string("no component on ") + path + " has " + operation;
    return g_answer.c_str();
}

// The world's clock in seconds.
EMSCRIPTEN_KEEPALIVE double lk_web_game_time() {
    return g_session ? g_session->world().time().now : 0;
}

// Draws the next frame even when nothing changed (tests read its pixels).
EMSCRIPTEN_KEEPALIVE void lk_web_redraw() {
    if (g_session) backend().redraw();
}
}

int main() {
    lk::use_window_log();
    lk::register_all_components();
    lk::SessionConfig config;
    config.headless = false;
    config.scene_path = kScene;
    config.settings.platform = lk::PlatformId::web;
    config.settings.package_build = lk::web::WebBackend::package_build();
    config.settings.data_dir = kSaveDir;
    if (FILE* probe = std::fopen(kSettings, "rb")) {
        std::fclose(probe);
        lk::SettingsFileResult file = lk::read_settings_file(kSettings);
        for (auto& w : file.warnings)
            lk::log::warning(w);
        if (file.ok())
            config.settings.services = file.settings.services;
        else
            lk::log::error(file.error + "; the game runs with no service settings");
    }
    auto start = lk::GameSession::create(config);
    if (!start.session) {
        for (auto& e : start.errors)
            lk::log::error(e);
        fail(start.errors.empty() ? "The game could not start." : start.errors.front());
        return 1;
    }
    g_session = std::move(start.session);
    if (!lk::web::WebBackend::storage_ok())
        lk::log::warning("the browser gives no storage for saves: progress lasts only until the page closes");
    rooms::set_page_url_opener(std::make_shared<PageOpener>(g_session->platform().device()));
    backend().on_host_call([](const lk::web::HostCall& c) {
        outreach::call_from_host(g_session->world(), c.method, c.argument, c.has_argument, &g_host_warnings);
    });
    lk_page_frames();
    return 0;
}
