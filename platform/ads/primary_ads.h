#pragma once
// The primary ad network as the ad manager drives it: ad units by identifier, one handle per loaded
// ad with its events, a request configuration, app state notices and a queue of actions run on the
// main thread. The ads themselves are shown by the platform's AdNetworks under the name "primary".
//
// Every event reaches its handler through the main-thread queue, which the owner runs once a frame
// (pump), so handlers always run on the main thread in the order the events happened.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/main_thread_queue.h"
#include "platform/services/ad_networks.h"

namespace lk::ads {

struct AdRequest {
    std::vector<std::string> keywords;
};

struct RequestConfiguration {
    std::optional<bool> tag_for_child_directed_treatment;  // empty: unspecified
    std::vector<std::string> test_device_ids;
};

struct AdError {
    std::string message;
};

enum class AppState { foreground, background };
const char* to_string(AppState state);
enum class Orientation { landscape, portrait };
enum class AdPosition { top_left };

class PrimaryAds {
public:
    explicit PrimaryAds(AdNetworks& networks) : networks_(networks) {}
    ~PrimaryAds() { queue_->close(); }
    PrimaryAds(const PrimaryAds&) = delete;
    PrimaryAds& operator=(const PrimaryAds&) = delete;

    void set_ios_app_pause_on_background(bool pause) { ios_pause_on_background_ = pause; }
    void set_request_configuration(RequestConfiguration config) { config_ = std::move(config); }
    const RequestConfiguration& request_configuration() const { return config_; }
    // The completion may come from another thread (as a phone's SDK sends it); it is not queued.
    void initialize(std::function<void()> on_complete);
    bool initialized() const { return *initialized_; }
    // Safe from any thread: the action runs on the main thread at the next pump.
    void run_on_main_thread(std::function<void()> action) { queue_->post(std::move(action)); }
    // The listener hears app state changes from whatever thread reports them; it must hand over.
    void subscribe_app_state(std::function<void(AppState)> listener);
    void open_ad_inspector(std::function<void()> closed);
    // Runs queued events and actions; the owner calls it once a frame on the main thread.
    void pump() { queue_->run(); }

    AdNetworks& networks() { return networks_; }
    const std::shared_ptr<MainThreadQueue>& queue() const { return queue_; }

private:
    AdNetworks& networks_;
    RequestConfiguration config_;
    bool ios_pause_on_background_ = false;
    std::shared_ptr<bool> initialized_ = std::make_shared<bool>(false);
    std::shared_ptr<MainThreadQueue> queue_ = std::make_shared<MainThreadQueue>();
};

// What every handle shares: its unit, the network, and a queue its events pass through. A handle's
// events stop once it is destroyed or dropped.
class AdHandle : public std::enable_shared_from_this<AdHandle> {
public:
    AdHandle(PrimaryAds& sdk, std::string unit, AdFormat format);
    virtual ~AdHandle() = default;
    const std::string& unit() const { return unit_; }
    bool destroyed() const { return destroyed_; }
    virtual void destroy() { destroyed_ = true; }

protected:
    // Asks the network and hands its answer to `handle` through the queue, if this handle still lives.
    void network_load(std::function<void(AdHandle&, AdOutcome)> handle);
    void network_show(std::function<void(AdHandle&, AdOutcome)> handle);
    // Runs `fn` on this handle at the next pump, if it still lives.
    void later(std::function<void(AdHandle&)> fn);

    AdNetworks& networks_;
    std::shared_ptr<MainThreadQueue> queue_;
    std::string unit_;
    AdFormat format_;
    bool destroyed_ = false;

private:
    std::function<void(AdOutcome)> deliver(std::function<void(AdHandle&, AdOutcome)> handle);
};

class InterstitialAd final : public AdHandle {
public:
    InterstitialAd(PrimaryAds& sdk, std::string unit)
        : AdHandle(sdk, std::move(unit), AdFormat::interstitial) {}
    std::function<void()> OnAdLoaded, OnAdOpening, OnAdClosed;
    std::function<void(const AdError&)> OnAdFailedToLoad;
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return loaded_ && !destroyed_; }
    // A loaded interstitial shows once; closing (or failing to show) empties it.
    void Show();
    void destroy() override;

private:
    bool loaded_ = false;
    bool showing_ = false;
};

class RewardedAd final : public AdHandle {
public:
    RewardedAd(PrimaryAds& sdk, std::string unit) : AdHandle(sdk, std::move(unit), AdFormat::rewarded) {}
    std::function<void()> OnAdLoaded, OnAdOpening, OnUserEarnedReward, OnAdClosed;
    std::function<void(const AdError&)> OnAdFailedToLoad;
    std::function<void(const std::string& message)> OnAdFailedToShow;
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return loaded_ && !destroyed_; }
    void Show();

private:
    bool loaded_ = false;
    bool showing_ = false;
};

class RewardedInterstitialAd final : public AdHandle {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedInterstitialAd>, const AdError*)>;
    RewardedInterstitialAd(PrimaryAds& sdk, std::string unit)
        : AdHandle(sdk, std::move(unit), AdFormat::rewarded_interstitial) {}
    static void Load(PrimaryAds& sdk, const std::string& unit, const AdRequest& request, LoadCallback done);
    std::function<void()> OnAdFailedToPresentFullScreenContent, OnAdDidPresentFullScreenContent,
        OnAdDidDismissFullScreenContent, OnPaidEvent;
    // May be shown again: each show asks the network for another view.
    void Show(std::function<void()> userEarnedRewardCallback);

private:
    bool showing_ = false;
};

class AppOpenAd final : public AdHandle {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, const AdError*)>;
    AppOpenAd(PrimaryAds& sdk, std::string unit) : AdHandle(sdk, std::move(unit), AdFormat::app_open) {}
    static void Load(PrimaryAds& sdk, const std::string& unit, Orientation orientation,
                     const AdRequest& request, LoadCallback done);
    std::function<void()> OnAdDidDismissFullScreenContent, OnAdFailedToPresentFullScreenContent,
        OnAdDidPresentFullScreenContent, OnAdDidRecordImpression, OnPaidEvent;
    void Show();

private:
    bool shown_ = false;
};

class BannerView final : public AdHandle {
public:
    BannerView(PrimaryAds& sdk, std::string unit, int width, int height, AdPosition position);
    void LoadAd(const AdRequest& request);
    bool Shown() const { return shown_; }
    void destroy() override;
    int width, height;
    AdPosition position;

private:
    bool shown_ = false;
};

}  // namespace lk::ads
