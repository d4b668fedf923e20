#pragma once
// The ad manager of the mobile build: drives the primary network (units by identifier) and the
// secondary network (named placements) side by side, offers interstitials, rewarded videos, rewarded
// interstitials, the app-open ad and banners, and pays 10 coins a rewarded view. Global asks it for
// ads through ShowInterestialAds and ShowRewardedAds only; Global::main_ita_admob and main_RV_admob
// pick the network tried first.
#include <memory>
#include <string>

#include "platform/ads/primary_ads.h"
#include "platform/ads/secondary_ads.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

class Global;

class NimbusAds : public lk::Component {
public:
    static inline lk::Ref<::Global> Global;

    // Secondary network game identifiers (node settings).
    std::string _androidGameId;
    std::string _iOSGameId;
    std::string _gameId;
    bool _testMode = false;

    static inline bool ad_loaded_msg = false;
    static inline bool ita_fst_ad = false;
    static inline bool walkthrough_enabled = false;
    static inline bool Walthrough_Ad_Ready = false;
    static inline bool ad_value = true;

    static constexpr double APPOPEN_TIMEOUT = 4 * 60 * 60;  // seconds
    double appOpenExpireTime = 0;                           // local time, seconds since the epoch
    std::shared_ptr<lk::ads::AppOpenAd> appOpenAd;
    bool isShowingAppOpenAd = false;
    std::shared_ptr<lk::ads::BannerView> bannerView;
    std::shared_ptr<lk::ads::InterstitialAd> interstitial;
    std::shared_ptr<lk::ads::RewardedAd> rewardedAd;
    std::shared_ptr<lk::ads::RewardedInterstitialAd> rewardedInterstitialAd;

    static inline std::string app_open_id, banner_id, interestial_id, interestial_RV_id, Rewarded_video_id;

    // Primary network units (node settings); the defaults are the network's published sample units.
    std::string android_app_open_ad = "ca-app-pub-3940256099942544/3419835294";
    std::string android_bta_ad = "ca-app-pub-3940256099942544/6300978111";
    std::string android_ita_ad = "ca-app-pub-3940256099942544/1033173712";
    std::string android_RV_ad = "ca-app-pub-3940256099942544/5224354917";
    std::string android_ita_RV_ad = "ca-app-pub-3940256099942544/5354046379";

    static void reflect(lk::Reflector<NimbusAds>& r);
    static void reset_class_state();

    void on_create() override;
    void on_start() override;
    void on_tick(float dt) override;

    // ---- start-up
    void load_nimbus_ads();
    void InitializeAds();
    void OnInitializationComplete();
    void HandleInitCompleteAction();

    // ---- what Global calls
    void ShowInterestialAds();
    void ShowRewardedAds();

    // ---- secondary network
    void LoadInerstitialAd();
    void LoadRewardedAd();
    void Show_Nimbus_BannerAd();
    void Hide_NimbusBannerAd();

    // ---- primary network
    void Show_admob_InterestialAds();
    void Show_Admob_Walkthrough_RewardedAds();
    void ShowRewardedInterstitialAd();
    void RequestInterstitial();
    void Request_RV_Ad();
    void Request_RV_Ita_Ad();
    void RequestBanner();
    void Hide_Banner_Ad();
    void ShowBannerAds() {}
    void RV_Closed() {}
    void Destroy_Interstitial_Ad();
    void OpenAdInspector();

    // ---- app-open ad
    void RequestAndLoadAppOpenAd();
    lk::ads::AdRequest CreateAdRequest() const;
    bool IsAppOpenAdAvailable() const;
    void ShowAppOpenAd();
    void OnAppStateChanged(lk::ads::AppState state);

    void Reward_climed();
    // Plays "Rv_Ad_Alert" under Global.Canvas: no rewarded ad anywhere.
    void play_alert();

    lk::ads::PrimaryAds* primary() { return primary_.get(); }
    lk::ads::SecondaryAds* secondary() { return secondary_.get(); }

private:
    bool secondary_initialized() const { return secondary_ && secondary_->isInitialized(); }
    bool primary_rewarded_available() const;
    void bind_global();
    void ensure_networks();
    double now() const;
    lk::ads::InitializationListener init_listener();
    lk::ads::LoadListener load_listener();
    lk::ads::ShowListener show_listener();
    void OnAppOpenAdLoad(std::shared_ptr<lk::ads::AppOpenAd> ad, const lk::ads::AdError* error);

    std::unique_ptr<lk::ads::PrimaryAds> primary_;
    std::unique_ptr<lk::ads::SecondaryAds> secondary_;
    int interstitial_failures_ = 0;  // failed loads in a row
};
