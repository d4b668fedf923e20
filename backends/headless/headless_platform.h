#pragma once
// The platform of tests and tools: no window, no audio device. Every request the game makes is
// recorded, so tests can assert on it; answers (dialogs, HTTP, captures) are queued and delivered by
// deliver() at a frame boundary, the way real backends deliver them.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/services/platform.h"

namespace lk {

class HeadlessAudio final : public AudioDevice {
public:
    struct Event {
        std::string what;  // "play" | "stop"
        int source;
        std::string clip;
        float volume = 1, pitch = 1;
        bool loop = false;
    };
    void play(int source, const std::string& clip, float volume, float pitch, bool loop) override;
    void stop(int source) override;
    void set_volume(int source, float volume) override;
    bool playing(int source) override;
    void set_paused(bool p) override { paused_ = p; }
    bool paused() override { return paused_; }

    std::vector<Event> events;
    std::vector<std::string> played_clips() const;

private:
    std::map<int, bool> playing_;
    bool paused_ = false;
};

class HeadlessDialogs final : public Dialogs {
public:
    struct Shown {
        DialogKind kind;
        std::string title, message;
        std::vector<std::string> buttons;
    };
    void show(DialogKind kind, const std::string& title, const std::string& message,
              const std::vector<std::string>& buttons, std::function<void(int)> answer) override;
    void pick(Picker picker, const DateTime& start, std::function<void(const DateTime&)> changed,
              std::function<void(const DateTime&)> closed) override;
    // The answer every dialog gets (default: the first button).
    int answer = 0;
    std::vector<Shown> shown;
    // Pickers opened (with their start) and the value every picker is changed to, then closed with.
    std::vector<std::pair<Picker, DateTime>> pickers;
    DateTime picked{2001, 2, 3, 4, 5, 6};
    std::deque<std::function<void()>>* queue = nullptr;
};

class HeadlessHost final : public HostBridge {
public:
    void SyncFiles() override { calls.push_back("SyncFiles"); }
    void gd_ad_fun() override { calls.push_back("gd_ad_fun"); }
    void gd_mid_ad_fun() override { calls.push_back("gd_mid_ad_fun"); }
    void send_message_fun(const std::string& object, const std::string& name,
                          const std::string& value) override {
        calls.push_back("send_message_fun(" + object + "," + name + "," + value + ")");
    }
    void gd_RV_ad_fun() override { calls.push_back("gd_RV_ad_fun"); }
    std::vector<std::string> calls;
    int count(const std::string& call) const;
};

class HeadlessDevice final : public Device {
public:
    void open_url(const std::string& address) override { opened_urls.push_back(address); }
    void vibrate() override { ++vibrations; }
    void quit() override { quit_requested = true; }
    void set_cursor(const std::string& image, Vec2 hot) override {
        cursor = image;
        cursor_hot_spot = hot;
        if (drawn) drawn->set_cursor(image, hot);
    }
    Vec2 screen_size() override { return screen; }
    std::string application_id() override { return app_id; }
    double local_time() override { return clock; }
    bool permission_granted(const std::string& permission) override { return granted.count(permission) > 0; }
    void request_permission(const std::string& permission) override { requested.push_back(permission); }

    double clock = 1.0e9;  // seconds since the epoch; tests move it
    std::set<std::string> granted;
    std::vector<std::string> requested;
    std::vector<std::string> opened_urls;
    int vibrations = 0;
    bool quit_requested = false;
    std::string cursor;
    Vec2 cursor_hot_spot;
    Vec2 screen{1600, 720};
    std::string app_id = "com.latchkey.game";
    // A run that draws makes its cursors as a window does, so their rasters are made alike.
    Device* drawn = nullptr;
};

class HeadlessCapture final : public ScreenCapture {
public:
    void capture(std::function<void(const std::string&, int, int)> done) override;
    int requests = 0;
    int width = 1600, height = 720;
    std::deque<std::function<void()>>* queue = nullptr;
};

class HeadlessHttp final : public Http {
public:
    void get(const Request& request, Done done) override;
    std::vector<std::string> requested;
    // Canned answers by address; anything else fails as if offline.
    std::map<std::string, Response> responses;
    std::deque<std::function<void()>>* queue = nullptr;
};

// Records every call; each answers on a later frame with the outcome the test set for that network
// and format (starts: ready, loads: loaded, shows: completed, unless told otherwise).
class HeadlessAds final : public AdNetworks {
public:
    struct Call {
        std::string what;  // "initialize" | "load" | "show" | "hide"
        std::string network;
        AdFormat format;
        std::string unit;
    };
    void initialize(const std::string& network, std::function<void(bool)> done) override;
    void hide(const std::string& network, AdFormat format) override;
    void watch_app_state(std::function<void(bool)> listener) override {
        app_state_listener = std::move(listener);
    }
    // Tells the listener, at once, the way a platform reports the app leaving or coming back.
    void app_state(bool foreground) {
        if (app_state_listener) app_state_listener(foreground);
    }
    std::map<std::string, bool> initialize_answers;  // by network; ready when absent
    std::function<void(bool)> app_state_listener;
    void load(const std::string& network, AdFormat format, const std::string& unit,
              std::function<void(AdOutcome)> done) override;
    void show(const std::string& network, AdFormat format, const std::string& unit,
              std::function<void(AdOutcome)> done) override;
    void answer_load(const std::string& network, AdFormat format, AdOutcome outcome) {
        load_answers[{network, format}] = outcome;
    }
    void answer_show(const std::string& network, AdFormat format, AdOutcome outcome) {
        show_answers[{network, format}] = outcome;
    }
    // Calls as "show primary rewarded unit-id", for compact expectations.
    std::vector<std::string> lines() const;
    int count(const std::string& what, AdFormat format) const;

    std::vector<Call> calls;
    std::map<std::pair<std::string, AdFormat>, AdOutcome> load_answers, show_answers;
    std::deque<std::function<void()>>* queue = nullptr;

private:
    void answer(const std::map<std::pair<std::string, AdFormat>, AdOutcome>& table,
                const std::string& network, AdFormat format, AdOutcome fallback,
                std::function<void(AdOutcome)> done);
};

// Sizes from PNG, JPEG and SVG headers; nothing is decoded.
class FileImages final : public Images {
public:
    explicit FileImages(std::string base_dir = "") : base_(std::move(base_dir)) {}
    Vec2 size(const std::string& image) override;
    // Takes the size from the header, refused as a decoder would refuse it; answers on a later frame.
    void decode(const std::string& name, std::string bytes, int max_side,
                std::function<void(const Decoded&)> done) override;
    std::string base_;
    std::deque<std::function<void()>>* queue = nullptr;
    // A picture that is no file (a screen capture), known by name from here on.
    void remember(const std::string& image, Vec2 pixels) { cache_[image] = pixels; }

private:
    std::map<std::string, Vec2> cache_;
};

// Hands a capture request to the recording fake or to a real renderer, and tells the images the
// size of each picture it brings, as a renderer knows the size of its own textures.
class NotingCapture final : public ScreenCapture {
public:
    NotingCapture(ScreenCapture& fake, ScreenCapture*& real, FileImages& images)
        : fake_(fake), real_(real), images_(images) {}
    void capture(std::function<void(const std::string&, int, int)> done) override;

private:
    ScreenCapture& fake_;
    ScreenCapture*& real_;
    FileImages& images_;
};

class HeadlessPlatform final : public Platform {
public:
    explicit HeadlessPlatform(std::string data_dir = "", std::string content_dir = "");
    // Its capture refers to its own members.
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;
    Storage& storage() override { return *storage_; }
    AudioDevice& audio() override { return audio_; }
    Dialogs& dialogs() override { return dialogs_; }
    HostBridge& host() override { return host_; }
    Device& device() override { return device_; }
    ScreenCapture& capture() override { return noting_; }
    Http& http() override { return real_http_ ? *real_http_ : http_; }
    Images& images() override { return images_; }
    AdNetworks& ads() override { return ads_; }
    PushService& push() override { return push_; }

    // Replaces storage (for example with one that fails, to test write errors).
    void set_storage(std::unique_ptr<Storage> s) { storage_ = std::move(s); }
    // Captures from a real renderer (a headless run that draws); null goes back to the recording fake.
    void use_capture(ScreenCapture* real) { real_capture_ = real; }
    // A real HTTP client (tests against a local server); null goes back to the canned answers.
    void use_http(Http* real) { real_http_ = real; }
    // Delivers queued answers; call once per frame before World::frame.
    void deliver();

    HeadlessAudio audio_;
    HeadlessDialogs dialogs_;
    HeadlessHost host_;
    HeadlessDevice device_;
    HeadlessCapture capture_;
    HeadlessHttp http_;
    FileImages images_;
    HeadlessAds ads_;
    PushStandIn push_;

private:
    ScreenCapture* real_capture_ = nullptr;
    NotingCapture noting_{capture_, real_capture_, images_};
    Http* real_http_ = nullptr;
    std::unique_ptr<Storage> storage_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace lk
