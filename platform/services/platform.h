#pragma once
// Everything the game asks of the machine it runs on, one small interface per kind. The desktop, web
// and headless backends each provide a Platform; the game never calls a library directly.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/vec.h"

namespace lk {

// Files in the per-application data folder (and any path the game is given).
class Storage {
public:
    virtual ~Storage() = default;
    virtual std::string data_dir() = 0;
    virtual bool exists(const std::string& path) = 0;
    virtual bool read(const std::string& path, std::string& bytes) = 0;
    // The file's size in bytes, so a caller can refuse a huge file before reading it; nothing when this
    // storage cannot tell without reading.
    virtual std::optional<std::uint64_t> size(const std::string& path) {
        (void)path;
        return std::nullopt;
    }
    // Replaces the file whole: written to a temporary file beside it, flushed, then renamed over it,
    // so a failure never leaves a truncated file. Each write has its own temporary name, so two
    // writers never rename each other's half-written file into place.
    virtual bool write_atomic(const std::string& path, const std::string& bytes) = 0;
    virtual bool remove(const std::string& path) = 0;
    virtual bool rename(const std::string& from, const std::string& to) = 0;
};

// The real file system under a data folder (desktop, headless; the web backend mounts its store there).
class FileStorage : public Storage {
public:
    explicit FileStorage(std::string data_dir);
    std::string data_dir() override { return dir_; }
    bool exists(const std::string& path) override;
    bool read(const std::string& path, std::string& bytes) override;
    std::optional<std::uint64_t> size(const std::string& path) override;
    bool write_atomic(const std::string& path, const std::string& bytes) override;
    bool remove(const std::string& path) override;
    bool rename(const std::string& from, const std::string& to) override;

private:
    std::string dir_;
};

// One player per clip: a source id the audio component keeps.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void play(int source, const std::string& clip, float volume, float pitch, bool loop) = 0;
    virtual void stop(int source) = 0;
    virtual void set_volume(int source, float volume) = 0;
    virtual bool playing(int source) = 0;
    virtual void set_paused(bool paused) = 0;  // the global pause switch
    virtual bool paused() = 0;
};

enum class DialogKind { info, confirm, three_way };

// Message boxes. The answer (0 = first button, 1 = second, 2 = third) arrives on a later frame.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void show(DialogKind kind, const std::string& title, const std::string& message,
                      const std::vector<std::string>& buttons, std::function<void(int)> answer) = 0;
};

// The host page's library: the five calls the game makes.
class HostBridge {
public:
    virtual ~HostBridge() = default;
    virtual void SyncFiles() = 0;
    virtual void gd_ad_fun() = 0;
    virtual void gd_mid_ad_fun() = 0;
    virtual void send_message_fun(const std::string& object, const std::string& name,
                                  const std::string& value) = 0;
    virtual void gd_RV_ad_fun() = 0;
};

// Services of the device itself.
class Device {
public:
    virtual ~Device() = default;
    virtual void open_url(const std::string& address) = 0;
    virtual void vibrate() = 0;
    virtual void quit() = 0;
    // The cursor image (a file path; "" restores the system arrow) with its hot spot in image pixels.
    virtual void set_cursor(const std::string& image, Vec2 hot_spot) = 0;
    // Pixels of the area the game is drawn in (the letterboxed view on the desktop).
    virtual Vec2 screen_size() = 0;
    virtual std::string application_id() = 0;
};

// A still of the current frame, delivered on a later frame as a texture name a sprite can show.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    virtual void capture(std::function<void(const std::string& texture, int width, int height)> done) = 0;
};

// One HTTP GET, completed on a later frame on the main thread.
class Http {
public:
    virtual ~Http() = default;
    struct Response {
        bool ok = false;
        int status = 0;
        std::string body;
        std::string error;
    };
    virtual void get(const std::string& url, std::function<void(const Response&)> done) = 0;
};

// The ad networks a build drives side by side, reached by name ("primary", "secondary"). Each load or
// show answers once, on a later frame on the main thread; a network that is missing answers failed.
enum class AdFormat { interstitial, rewarded, rewarded_interstitial, app_open, banner };

enum class AdOutcome {
    loaded,     // load: the unit is ready to show
    completed,  // show: watched to the end (a rewarded unit earns its reward)
    skipped,    // show: closed early, no reward
    failed,     // load or show: nothing was shown
};

class AdNetworks {
public:
    virtual ~AdNetworks() = default;
    virtual void load(const std::string& network, AdFormat format, const std::string& unit,
                      std::function<void(AdOutcome)> done) = 0;
    virtual void show(const std::string& network, AdFormat format, const std::string& unit,
                      std::function<void(AdOutcome)> done) = 0;
};

const char* to_string(AdFormat format);
const char* to_string(AdOutcome outcome);

// Image sizes in pixels, so sprites have bounds without a renderer (0,0 when unknown).
class Images {
public:
    virtual ~Images() = default;
    virtual Vec2 size(const std::string& image) = 0;
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual Storage& storage() = 0;
    virtual AudioDevice& audio() = 0;
    virtual Dialogs& dialogs() = 0;
    virtual HostBridge& host() = 0;
    virtual Device& device() = 0;
    virtual ScreenCapture& capture() = 0;
    virtual Http& http() = 0;
    virtual Images& images() = 0;
    virtual AdNetworks& ads() = 0;
};

}  // namespace lk
