#pragma once
// The web backend: WebGL drawing of the live world into the page's canvas, WebAudio sound, pointer and
// key input from the page, and the page's services. The browser owns the frame loop: the program runs
// one frame (begin_frame, the world's frame, end_frame) per animation frame.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/services/backend.h"
#include "platform/services/platform.h"

namespace lk::web {

// A call of a game method that the host page asked for, by name with at most one argument.
struct HostCall {
    std::string method;
    std::string argument;
    bool has_argument = false;
};

class WebBackend final : public Backend {
public:
    // Null with *error set when the page cannot draw (no WebGL). Saves go to `data_dir`, the folder the
    // page mounted on the browser's store. One backend at a time: the page's events reach the newest.
    static std::unique_ptr<WebBackend> create(const std::string& data_dir, std::string* error);
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    Platform& platform() override;
    // The page asked for the package build (the game inside a host page that receives messages).
    static bool package_build();
    // The page's store for saves works; false in private windows or when the browser refused it.
    static bool storage_ok();

    // Runs the answers that became due (fetches, dialogs, captures), hands the page's pointer and key
    // events to world.input() and host calls to the handler.
    bool begin_frame(World& world) override;
    // Draws the frame when it changed (or a capture waits for it), then takes the captures. False once
    // the game asked to quit.
    bool end_frame(World& world) override;
    bool screenshot(World& world, const std::string& path, std::string& error) override;
    int frames_drawn() const override;
    // While on, only frames a capture needs are drawn (a replay runs its frames back to back).
    void draw_only_captures(bool on);
    // The next render draws even when nothing changed.
    void redraw();
    void on_host_call(std::function<void(const HostCall&)> handler);
    // The page covers the game (the turn page): the game's clock waits until it is uncovered.
    void set_page_paused(bool paused);
    bool page_paused() const;

    // --- from the page (see exports.cpp)
    static WebBackend* current();
    void pointer(int kind, float x, float y, int button);  // kind 0 down, 1 up, 2 move; canvas pixels
    void back_key();
    // A key of the game's (lk::Key) going down or up, and the fingers now on the touch screen; in
    // the order they came with the pointer's events.
    void key(int key, bool down);
    void touches(int fingers);
    void answer(int id, int code, std::string body, std::string error);
    // The picker `id` shows `value` now; `closing` when it closed with it.
    void picked(int id, bool closing, const DateTime& value);
    void host_call(HostCall call);

    struct Impl;

private:
    explicit WebBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace lk::web
