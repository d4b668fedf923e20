#pragma once
// The desktop's services: message boxes, the device, screen capture and image sizes; the host bridge,
// HTTP and ads are the shared stand-ins of platform/services/null_services.h.
#include <memory>
#include <string>

#include "backends/sdl/audio.h"
#include "backends/sdl/curl_http.h"
#include "backends/sdl/house_ads.h"
#include "backends/sdl/picker.h"
#include "backends/sdl/picture_jobs.h"
#include "backends/sdl/state.h"
#include "platform/services/null_services.h"
#include "platform/services/platform.h"

namespace lk::sdl {

class DesktopDialogs final : public Dialogs {
public:
    explicit DesktopDialogs(DesktopState& s) : state_(s) {}
    void show(DialogKind kind, const std::string& title, const std::string& message,
              const std::vector<std::string>& buttons, std::function<void(int)> answer) override;
    // The in-game picker: no desktop has a native one.
    void pick(Picker picker, const DateTime& start, std::function<void(const DateTime&)> changed,
              std::function<void(const DateTime&)> closed) override;
    DesktopPicker& picker() { return picker_; }

private:
    DesktopState& state_;
    DesktopPicker picker_{state_};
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
    // Refused from the header at once, else decoded in a child process within `budget`.
    void decode(const std::string& name, std::string bytes, int max_side,
                std::function<void(const Decoded&)> done) override;
    // Once a frame, on the main thread: answers the decodes that ended.
    void poll() { jobs_.poll(); }
    PictureJobs& jobs() { return jobs_; }
    PictureBudget budget;  // max_side is the caller's

private:
    DesktopState& state_;
    PictureJobs jobs_;
};

class DesktopPlatform final : public Platform {
public:
    DesktopPlatform(DesktopState& state, std::string data_dir, HouseAdSettings ads);
    Storage& storage() override { return *storage_; }
    AudioDevice& audio() override { return audio_; }
    Dialogs& dialogs() override { return dialogs_; }
    HostBridge& host() override { return host_; }
    Device& device() override { return device_; }
    ScreenCapture& capture() override { return capture_; }
    Http& http() override { return http_; }
    Images& images() override { return images_; }
    AdNetworks& ads() override { return ads_; }
    CurlHttp& curl() { return http_; }
    HouseAds& house_ads() { return ads_; }
    DesktopPicker& picker() { return dialogs_.picker(); }
    DesktopImages& pictures() { return images_; }

private:
    std::unique_ptr<Storage> storage_;
    MixerAudio audio_;
    DesktopDialogs dialogs_;
    LoggingHost host_;
    DesktopDevice device_;
    DesktopCapture capture_;
    CurlHttp http_;
    DesktopImages images_;
    HouseAds ads_;
};

}  // namespace lk::sdl
