#pragma once
// The web page's services: sound through WebAudio, message boxes drawn by the page, the device (address
// opening, cursor images), frame captures, image sizes, the host page's library, HTTP through fetch.
#include <memory>
#include <string>

#include "backends/web/web_state.h"
#include "platform/services/null_services.h"
#include "platform/services/platform.h"

namespace lk::web {

class WebAudio final : public AudioDevice {
public:
    void play(int source, const std::string& clip, float volume, float pitch, bool loop) override;
    void stop(int source) override;
    void set_volume(int source, float volume) override;
    bool playing(int source) override;
    void set_paused(bool paused) override;
    bool paused() override { return paused_; }

    // The web build ships its sounds as Ogg Opus beside the names the scene gives: "a/b.wav" -> "a/b.ogg".
    static std::string shipped_clip(const std::string& clip);

private:
    bool paused_ = false;
    bool warned_pitch_ = false;
};

class WebDialogs final : public Dialogs {
public:
    explicit WebDialogs(WebState& s) : state_(s) {}
    void show(DialogKind kind, const std::string& title, const std::string& message,
              const std::vector<std::string>& buttons, std::function<void(int)> answer) override;
    // Drawn by the page over the game, in its colours.
    void pick(Picker picker, const DateTime& start, std::function<void(const DateTime&)> changed,
              std::function<void(const DateTime&)> closed) override;

private:
    WebState& state_;
};

class WebDevice final : public Device {
public:
    explicit WebDevice(WebState& s) : state_(s) {}
    // In a new tab, through the page (http, https and mailto only).
    void open_url(const std::string& address) override;
    void vibrate() override {}
    void quit() override;
    void set_cursor(const std::string& image, Vec2 hot_spot) override;
    Vec2 screen_size() override;
    std::string application_id() override { return "com.latchkey.game"; }

private:
    WebState& state_;
};

class WebCapture final : public ScreenCapture {
public:
    explicit WebCapture(WebState& s) : state_(s) {}
    void capture(std::function<void(const std::string&, int, int)> done) override;

private:
    WebState& state_;
};

class WebImages final : public Images {
public:
    explicit WebImages(WebState& s) : state_(s) {}
    Vec2 size(const std::string& image) override;

private:
    WebState& state_;
};

// The host page's library: each call goes to the page's bridge (a host the page registers, or the
// parent window when the game runs in a frame).
class WebHost final : public HostBridge {
public:
    void SyncFiles() override;
    void gd_ad_fun() override;
    void gd_mid_ad_fun() override;
    void send_message_fun(const std::string& object, const std::string& name,
                          const std::string& value) override;
    void gd_RV_ad_fun() override;
};

class FetchHttp final : public Http {
public:
    explicit FetchHttp(WebState& s) : state_(s) {}
    void get(const Request& request, Done done) override;

private:
    WebState& state_;
};

class WebPlatform final : public Platform {
public:
    WebPlatform(WebState& state, std::string data_dir);
    Storage& storage() override { return storage_; }
    AudioDevice& audio() override { return audio_; }
    Dialogs& dialogs() override { return dialogs_; }
    HostBridge& host() override { return host_; }
    Device& device() override { return device_; }
    ScreenCapture& capture() override { return capture_; }
    Http& http() override { return http_; }
    Images& images() override { return images_; }
    AdNetworks& ads() override { return ads_; }

private:
    FileStorage storage_;
    WebAudio audio_;
    WebDialogs dialogs_;
    WebHost host_;
    WebDevice device_;
    WebCapture capture_;
    FetchHttp http_;
    WebImages images_;
    // The web page carries no ad network of its own: the host page shows the ads.
    NoAds ads_;
};

}  // namespace lk::web
