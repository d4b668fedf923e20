#pragma once
// Everything the game asks of the machine it runs on, one small interface per kind. The desktop, web
// and headless backends each provide a Platform; the game never calls a library directly.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/vec.h"
#include "platform/services/date_time.h"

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

    // A date or a time picker starting at `start`. `changed` hears every change the player makes,
    // `closed` the value when the picker closes; both on later frames. A build without a picker says
    // so in the log and never answers.
    enum class Picker { date, time };
    virtual void pick(Picker picker, const DateTime& start, std::function<void(const DateTime&)> changed,
                      std::function<void(const DateTime&)> closed);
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
    // Local wall-clock time, in seconds since the epoch (the app-open ad's expiry reads it).
    virtual double local_time();
    // Runtime permissions by platform name ("android.permission.POST_NOTIFICATIONS"). Platforms
    // without them grant everything; a request answers nothing.
    virtual bool permission_granted(const std::string& permission);
    virtual void request_permission(const std::string& permission);
};

// A still of the current frame, delivered on a later frame as a texture name a sprite can show.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    virtual void capture(std::function<void(const std::string& texture, int width, int height)> done) = 0;
};

// One HTTP GET, completed on a later frame on the main thread; the frame never waits for it.
// `ok` means a 2xx answer whose body arrived whole; anything else carries a short `error`
// ("timed out", "too large", "HTTP 404", the transport's reason).
class Http {
public:
    virtual ~Http() = default;
    struct Request {
        // An address alone is a request with the defaults.
        Request(std::string u = {}) : url(std::move(u)) {}
        Request(const char* u) : url(u) {}
        std::string url;
        double timeout_seconds = 20;
        std::size_t max_bytes = 4u << 20;  // a longer body fails as "too large"
    };
    struct Response {
        bool ok = false;
        int status = 0;
        std::string body;
        std::string error;
    };
    using Done = std::function<void(const Response&)>;
    virtual void get(const Request& request, Done done) = 0;
};

// The address with every query value hidden ("?key=***"), for log lines: queries carry access keys.
std::string redact_url(const std::string& url);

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
    // Starts a network; answers true once it is ready, false when it failed to start.
    virtual void initialize(const std::string& network, std::function<void(bool ready)> done) = 0;
    virtual void load(const std::string& network, AdFormat format, const std::string& unit,
                      std::function<void(AdOutcome)> done) = 0;
    virtual void show(const std::string& network, AdFormat format, const std::string& unit,
                      std::function<void(AdOutcome)> done) = 0;
    // Takes a shown banner away (full-screen formats end by themselves).
    virtual void hide(const std::string& network, AdFormat format) = 0;
    // The application going to the background (false) and coming back (true). The listener may be
    // called from another thread: it must hand its work to the main thread.
    virtual void watch_app_state(std::function<void(bool foreground)> listener) = 0;
};

const char* to_string(AdFormat format);
const char* to_string(AdOutcome outcome);

// Image sizes in pixels, so sprites have bounds without a renderer (0,0 when unknown).
class Images {
public:
    virtual ~Images() = default;
    virtual Vec2 size(const std::string& image) = 0;
    // Decodes downloaded bytes into an image sprites can show under `name`. Refuses bytes that are not
    // a picture it can read and pictures wider or taller than `max_side` pixels (error says which).
    struct Decoded {
        bool ok = false;
        Vec2 size{};
        std::string error;
    };
    virtual Decoded decode(const std::string& name, const std::string& bytes, int max_side);
};

// The push-notification service. Nothing is installed here: every build uses the stand-in, which
// keeps what it was told and logs it.
class PushService {
public:
    enum class Level { none, fatal, error, warn, info, debug, verbose };
    virtual ~PushService() = default;
    virtual void set_log_level(Level level) = 0;
    virtual void set_alert_level(Level level) = 0;
    virtual void initialize(const std::string& app_id) = 0;
};

class PushStandIn final : public PushService {
public:
    void set_log_level(Level level) override { log_level = level; }
    void set_alert_level(Level level) override { alert_level = level; }
    void initialize(const std::string& app_id) override;
    Level log_level = Level::warn, alert_level = Level::none;
    std::string app_id;  // "" until initialised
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
    virtual PushService& push() { return push_; }

private:
    PushStandIn push_;
};

}  // namespace lk
