#pragma once
// The secondary ad network as the ad manager drives it: a game identifier, named placements loaded
// and shown through listeners, and a banner. The ads are shown by the platform's AdNetworks under the
// name "secondary"; a placement's format follows from its name ("Rewarded..." rewarded, "Banner..."
// banner, any other interstitial).
//
// Every callback reaches its listener through the main-thread queue, which the owner runs once a
// frame (pump). A show that starts tells the listener at the next pump, before the network's answer.
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/ads/main_thread_queue.h"
#include "platform/services/ad_networks.h"

namespace lk::ads {

enum class ShowCompletionState { skipped, completed, unknown };

struct InitializationListener {
    std::function<void()> OnInitializationComplete;
    std::function<void(const std::string& error, const std::string& message)> OnInitializationFailed;
};

struct LoadListener {
    std::function<void(const std::string& placement)> OnAdLoaded;
    std::function<void(const std::string& placement, const std::string& error, const std::string& message)>
        OnAdFailedToLoad;
};

struct ShowListener {
    std::function<void(const std::string& placement, const std::string& error, const std::string& message)>
        OnShowFailure;
    std::function<void(const std::string&placement)> OnShowStart, OnShowClick;
    std::function<void(const std::string& placement, ShowCompletionState state)> OnShowComplete;
};

class SecondaryAds {
public:
    enum class BannerPosition { top_left };
    explicit SecondaryAds(AdNetworks& networks) : networks_(networks) {}
    ~SecondaryAds() { queue_->close(); }
    SecondaryAds(const SecondaryAds&) = delete;
    SecondaryAds& operator=(const SecondaryAds&) = delete;

    bool isInitialized() const { return state_->initialized; }
    void Initialize(const std::string& game_id, bool test_mode, InitializationListener listener);
    void Load(const std::string& placement, LoadListener listener);
    // Fails (NOT_INITIALIZED, NOT_READY) unless the placement has loaded since it was last shown.
    void Show(const std::string& placement, ShowListener listener);
    void BannerSetPosition(BannerPosition position) { banner_position_ = position; }
    void BannerShow(const std::string& placement);
    // Takes the banner off the screen; it stays loaded.
    void BannerHide();
    void pump() { queue_->run(); }

    static AdFormat format_of(const std::string& placement);
    const std::string& game_id() const { return game_id_; }
    bool test_mode() const { return test_mode_; }

private:
    struct State {
        bool initialized = false;
        bool initializing = false;
        std::set<std::string> loaded;
    };
    // Posts to the queue; dropped when this object is gone.
    void post(std::function<void(State&)> fn);

    AdNetworks& networks_;
    std::string game_id_;
    bool test_mode_ = false;
    BannerPosition banner_position_ = BannerPosition::top_left;
    bool banner_shown_ = false;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::shared_ptr<MainThreadQueue> queue_ = std::make_shared<MainThreadQueue>();
};

}  // namespace lk::ads
