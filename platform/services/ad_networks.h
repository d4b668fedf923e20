#pragma once
// The ad networks a build drives side by side, reached by name ("primary", "secondary"). Each load or
// show answers once, on a later frame on the main thread; a network that is missing answers failed.
#include <functional>
#include <string>

namespace lk {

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

}  // namespace lk
