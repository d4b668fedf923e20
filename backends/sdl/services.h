#pragma once
// The desktop's services: message boxes, the device, screen capture, image sizes, the host bridge
// stand-in and HTTP (not available on this build yet).
#include <memory>
#include <string>

#include "backends/sdl/audio.h"
#include "backends/sdl/state.h"
#include "platform/services/platform.h"

namespace lk::sdl {

class DesktopDialogs final : public Dialogs {
public:
    explicit DesktopDialogs(DesktopState& s) : state_(s) {}
    void show(DialogKind kind, const std::string& title, const std::string& message,
              const std::vector<std::string>& buttons, std::function<void(int)> answer) override;

private:
    DesktopState& state_;
};

class DesktopDevice final : public Device {
public:
    explicit DesktopDevice(DesktopState& s) : state_(s) {}
    void open_url(const std::string& address) override;
    void vibrate() override {}
    void quit() override { state_.quit = true; }
    void set_cursor(const std::string& image, Vec2 hot_spot) override;
    Vec2 screen_size() override;
    std::string application_id() override { return "com.latchkey.game"; }

    // Schemes open_url hands to the system; anything else could start a local program.
    static bool url_allowed(const std::string& address);

private:
    DesktopState& state_;
    CursorPtr cursor_;
};

class DesktopCapture final : public ScreenCapture {
public:
    explicit DesktopCapture(DesktopState& s) : state_(s) {}
    void capture(std::function<void(const std::string&, int, int)> done) override;

private:
    DesktopState& state_;
};

class DesktopImages final : public Images {
public:
    explicit DesktopImages(DesktopState& s) : state_(s) {}
    Vec2 size(const std::string& image) override;

private:
    DesktopState& state_;
};

// Only the web build has a host page; here each call becomes a debug line.
class LoggingHost final : public HostBridge {
public:
    void SyncFiles() override;
    void gd_ad_fun() override;
    void gd_mid_ad_fun() override;
    void send_message_fun(const std::string& object, const std::string& name,
                          const std::string& value) override;
    void gd_RV_ad_fun() override;
};

class UnsupportedHttp final : public Http {
public:
    explicit UnsupportedHttp(DesktopState& s) : state_(s) {}
    void get(const std::string& url, std::function<void(const Response&)> done) override;

private:
    DesktopState& state_;
};

// The desktop build carries no ad network: every load and show answers failed on a later frame.
class NoAds final : public AdNetworks {
public:
    explicit NoAds(DesktopState& s) : state_(s) {}
    void load(const std::string& network, AdFormat format, const std::string& unit,
              std::function<void(AdOutcome)> done) override;
    void show(const std::string& network, AdFormat format, const std::string& unit,
              std::function<void(AdOutcome)> done) override;

private:
    DesktopState& state_;
};

class DesktopPlatform final : public Platform {
public:
    DesktopPlatform(DesktopState& state, std::string data_dir);
    Storage& storage() override { return *storage_; }
    AudioDevice& audio() override { return audio_; }
    Dialogs& dialogs() override { return dialogs_; }
    HostBridge& host() override { return host_; }
    Device& device() override { return device_; }
    ScreenCapture& capture() override { return capture_; }
    Http& http() override { return http_; }
    Images& images() override { return images_; }
    AdNetworks& ads() override { return ads_; }

private:
    std::unique_ptr<Storage> storage_;
    MixerAudio audio_;
    DesktopDialogs dialogs_;
    LoggingHost host_;
    DesktopDevice device_;
    DesktopCapture capture_;
    UnsupportedHttp http_;
    DesktopImages images_;
    NoAds ads_;
};

}  // namespace lk::sdl
