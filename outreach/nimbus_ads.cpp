/*
 * Runs ads from two networks and lets each stand in for the other. Start-up creates both and
 * begins their initialization, and each one's completion starts its first loads. A show request
 * then picks a network by Global's flags and by what is ready, turning to the other network, or
 * for rewarded ads to an alert animation, when the first choice has nothing. Rewards from either
 * network end in Reward_climed. Primary start-up and app-state events may arrive on another thread
 * and are handed to the main one, while a secondary show stops game time until it ends.
 */
#include "outreach/nimbus_ads.h"

#include <cstdint>
#include <limits>

#include "core/global.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/animation.h"
#include "platform/services/platform.h"

namespace {
// The listener callbacks compare the placement they receive with these names to tell a rewarded ad
// from an interstitial, so loading, showing and comparing must go through the same constants.
constexpr const char* kInterstitialPlacement = "Interstitial_Android";
constexpr const char* kRewardedPlacement = "Rewarded_Android";
constexpr const char* kBannerPlacement = "Banner_Android";
// A test device identifier of the build when the settings name none.
constexpr const char* kDefaultTestDevice = "333422B3F7088CEC57E7E9C24342C760";
// Immediate reloads of a failing interstitial before it waits between tries.
constexpr int kQuickInterstitialRetries = 3;
constexpr float kInterstitialRetryDelay = 10;
constexpr int kRewardCoins = 10;
}  // namespace

// InitializeAds, LoadRewardedAd and RequestInterstitial are also named as text in the invoke calls
// below, so a new name for one of them must be carried into those strings as well as into this
// list.
void NimbusAds::reflect(lk::Reflector<NimbusAds>& r) {
    r.field("_androidGameId", &NimbusAds::_androidGameId);
    r.field("_iOSGameId", &NimbusAds::_iOSGameId);
    r.field("android_app_open_ad", &NimbusAds::android_app_open_ad);
    r.field("android_bta_ad", &NimbusAds::android_bta_ad);
    r.field("android_ita_ad", &NimbusAds::android_ita_ad);
    r.field("android_RV_ad", &NimbusAds::android_RV_ad);
    r.field("android_ita_RV_ad", &NimbusAds::android_ita_RV_ad);
    r.op("InitializeAds", &NimbusAds::InitializeAds);
    r.op("ShowInterestialAds", &NimbusAds::ShowInterestialAds);
    r.op("ShowRewardedAds", &NimbusAds::ShowRewardedAds);
    r.op("LoadRewardedAd", &NimbusAds::LoadRewardedAd);
    r.op("LoadInerstitialAd", &NimbusAds::LoadInerstitialAd);
    r.op("RequestInterstitial", &NimbusAds::RequestInterstitial);
    r.op("RequestBanner", &NimbusAds::RequestBanner);
    r.op("Hide_Banner_Ad", &NimbusAds::Hide_Banner_Ad);
    r.op("ShowBannerAds", &NimbusAds::ShowBannerAds);
    r.op("Show_Nimbus_BannerAd", &NimbusAds::Show_Nimbus_BannerAd);
    r.op("RV_Closed", &NimbusAds::RV_Closed);
    r.op("Destroy_Interstitial_Ad", &NimbusAds::Destroy_Interstitial_Ad);
    r.op("OpenAdInspector", &NimbusAds::OpenAdInspector);
}

void NimbusAds::reset_class_state() {
    Global = nullptr;
    ad_loaded_msg = false;
    ita_fst_ad = false;
    walkthrough_enabled = false;
    Walthrough_Ad_Ready = false;
    ad_value = true;
    app_open_id.clear();
    banner_id.clear();
    interestial_id.clear();
    interestial_RV_id.clear();
    Rewarded_video_id.clear();
}

void NimbusAds::bind_global() {
    Global = ::Global::find(world());
}

// Creates each network on first need and keeps it afterwards. Methods such as ShowInterestialAds
// call this themselves, because a button or Global may reach them before on_start has run.
void NimbusAds::ensure_networks() {
    if (!primary_) primary_ = std::make_unique<lk::ads::PrimaryAds>(world().platform().ads());
    if (!secondary_) secondary_ = std::make_unique<lk::ads::SecondaryAds>(world().platform().ads());
}

double NimbusAds::now() const {
    return world().platform().device().local_time();
}

void NimbusAds::on_create() {
    bind_global();
}

void NimbusAds::on_start() {
    bind_global();
    ensure_networks();
    load_nimbus_ads();
    primary_->set_ios_app_pause_on_background(true);
    lk::ads::RequestConfiguration config;
    config.test_device_ids = {"SIMULATOR",
                              world().settings().service("ads.test_device_id", kDefaultTestDevice)};
    // Set before initialize, because the completion of initialize starts the first loads and they
    // should already run under this configuration.
    primary_->set_request_configuration(config);
    // The completion may come from another thread; HandleInitCompleteAction hands it over.
    primary_->initialize([this, alive = std::weak_ptr<char>(token())] {
        if (!alive.expired()) HandleInitCompleteAction();
    });
    primary_->subscribe_app_state([this, alive = std::weak_ptr<char>(token())](lk::ads::AppState s) {
        if (!alive.expired()) OnAppStateChanged(s);
    });
}

void NimbusAds::on_tick(float) {
    if (primary_) primary_->pump();
    if (secondary_) secondary_->pump();
}

// ---------------------------------------------------------------- start-up

void NimbusAds::load_nimbus_ads() {
    bind_global();
    ensure_networks();
    if (secondary_->isInitialized())
        OnInitializationComplete();
    else
        InitializeAds();
}

void NimbusAds::InitializeAds() {
    bind_global();
    ensure_networks();
    // This build runs no iOS branch: the identifier for phones is the Android one.
    _gameId = _androidGameId;
    secondary_->Initialize(_gameId, _testMode, init_listener());
}

lk::ads::InitializationListener NimbusAds::init_listener() {
    lk::ads::InitializationListener l;
    l.OnInitializationComplete = [this] { OnInitializationComplete(); };
    l.OnInitializationFailed = [this](const std::string& error, const std::string& message) {
        lk::log::debug("Nimbus Ads initialization failed: " + error + " - " + message);
        invoke("InitializeAds", 10);
    };
    return l;
}

void NimbusAds::OnInitializationComplete() {
    if (!secondary_initialized()) return;
    LoadInerstitialAd();
    LoadRewardedAd();
}

void NimbusAds::HandleInitCompleteAction() {
    if (!primary_) return;
    // May run off the main thread: only the hand-over happens here.
    primary_->run_on_main_thread([this, alive = std::weak_ptr<char>(token())] {
        // The component may have gone between the hand-over and this run, so the token is tested a
        // second time. Of the four ads requested here, the app-open one is shown as soon as its
        // load succeeds; the others wait for a show request.
        if (alive.expired()) return;
        RequestInterstitial();
        RequestAndLoadAppOpenAd();
        Request_RV_Ad();
        Request_RV_Ita_Ad();
    });
}

// ---------------------------------------------------------------- what Global calls

void NimbusAds::ShowInterestialAds() {
    ensure_networks();
    // With main_ita_admob set, or the secondary network not ready, the primary one goes first.
    // Otherwise the secondary one shows, and its failure callback turns to the primary.
    if (Global::main_ita_admob || !secondary_initialized())
        Show_admob_InterestialAds();
    else
        secondary_->Show(kInterstitialPlacement, show_listener());
}

bool NimbusAds::primary_rewarded_available() const {
    // A rewardedAd exists from the moment it is requested, so IsLoaded must be asked as well. A
    // rewardedInterstitialAd is assigned by a load that succeeded, so its pointer alone is tested.
    return (rewardedAd && rewardedAd->IsLoaded()) || rewardedInterstitialAd != nullptr;
}

void NimbusAds::ShowRewardedAds() {
    ensure_networks();
    // The flag decides which network is asked first, not whether an ad is shown: the other one is
    // the second choice, and the alert plays when neither is ready. With the flag false, the
    // secondary network not initialized and a loaded rewardedAd, the primary ad is shown.
    if (Global::main_RV_admob) {
        if (primary_rewarded_available())
            Show_Admob_Walkthrough_RewardedAds();
        else if (secondary_initialized())
            secondary_->Show(kRewardedPlacement, show_listener());
        else
            play_alert();
    } else {
        if (secondary_initialized())
            secondary_->Show(kRewardedPlacement, show_listener());
        else if (primary_rewarded_available())
            Show_Admob_Walkthrough_RewardedAds();
        else
            play_alert();
    }
}

void NimbusAds::play_alert() {
    lk::Node* canvas = Global && Global->Canvas ? Global->Canvas.get() : nullptr;
    lk::Node* alert = canvas ? canvas->find_child("Rv_Ad_Alert") : nullptr;
    if (!alert) {
        lk::log::warning("Rv_Ad_Alert...missing");
        return;
    }
    if (auto* anim = alert->get<lk::Animation>())
        anim->play();
    else
        lk::log::warning("Rv_Ad_Alert has no animation");
}

void NimbusAds::Reward_climed() {
    // The purse may already be near full (a host's android_coin_update, a save): it stops at the top.
    constexpr std::int32_t kFull = std::numeric_limits<std::int32_t>::max();
    // The comparison subtracts from the top instead of adding to the purse, since the addition
    // could overflow a 32-bit integer. The limit is 2147483637: a purse of exactly that gains 10
    // and reaches 2147483647, while one of 2147483640 is set to 2147483647 and gains 7.
    Global::Coins = Global::Coins > kFull - kRewardCoins ? kFull : Global::Coins + kRewardCoins;
    if (Global)
        Global->coin_update();
    else
        lk::log::warning("reward of " + std::to_string(kRewardCoins) + " coins not saved: no Global");
}

// ---------------------------------------------------------------- secondary network

void NimbusAds::LoadInerstitialAd() {
    if (secondary_initialized()) secondary_->Load(kInterstitialPlacement, load_listener());
}

void NimbusAds::LoadRewardedAd() {
    if (secondary_initialized()) secondary_->Load(kRewardedPlacement, load_listener());
}

lk::ads::LoadListener NimbusAds::load_listener() {
    lk::ads::LoadListener l;
    l.OnAdLoaded = [](const std::string& placement) { lk::log::debug("Ad Loaded: " + placement); };
    l.OnAdFailedToLoad = [this](const std::string& placement, const std::string& error,
                                const std::string& message) {
        lk::log::debug("Error loading Ad Unit " + placement + ": " + error + " - " + message);
        // A failed rewarded load is tried again after a delay of 5, for as long as it keeps
        // failing; a failed interstitial load is just logged here.
        if (placement == kRewardedPlacement) invoke("LoadRewardedAd", 5);
    };
    return l;
}

lk::ads::ShowListener NimbusAds::show_listener() {
    lk::ads::ShowListener l;
    l.OnShowFailure = [this](const std::string& placement, const std::string& error,
                             const std::string& message) {
        lk::log::debug("Error showing Ad Unit " + placement + ": " + error + " - " + message);
        // A show that failed after it started must not leave the game frozen.
        world().time().scale = 1;
        if (placement == kRewardedPlacement) {
            LoadRewardedAd();
            Show_Admob_Walkthrough_RewardedAds();
        } else if (placement == kInterstitialPlacement) {
            Show_admob_InterestialAds();
        }
    };
    // Game time stands still while the ad runs. Any path that ends a show must set the scale back
    // to 1, as OnShowFailure and OnShowComplete do.
    l.OnShowStart = [this](const std::string&) { world().time().scale = 0; };
    l.OnShowClick = [](const std::string&) {};
    l.OnShowComplete = [this](const std::string& placement, lk::ads::ShowCompletionState state) {
        world().time().scale = 1;
        if (placement == kRewardedPlacement) {
            if (state == lk::ads::ShowCompletionState::completed) {
                LoadInerstitialAd();
                walkthrough_enabled = true;
                Reward_climed();
            } else {
                Reward_climed();
                LoadRewardedAd();
            }
        } else if (placement == kInterstitialPlacement) {
            LoadInerstitialAd();
        }
    };
    return l;
}

void NimbusAds::Show_Nimbus_BannerAd() {
    if (!secondary_initialized()) return;
    secondary_->BannerSetPosition(lk::ads::SecondaryAds::BannerPosition::top_left);
    secondary_->BannerShow(kBannerPlacement);
}

void NimbusAds::Hide_NimbusBannerAd() {
    if (secondary_initialized()) secondary_->BannerHide();
}

// ---------------------------------------------------------------- primary network

void NimbusAds::Show_admob_InterestialAds() {
    // The ad shown here is replaced later, when its OnAdClosed handler requests the next one.
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
        return;
    }
    RequestInterstitial();
    if (secondary_initialized()) secondary_->Show(kInterstitialPlacement, show_listener());
}

void NimbusAds::Show_Admob_Walkthrough_RewardedAds() {
    if (rewardedAd && rewardedAd->IsLoaded()) {
        rewardedAd->Show();
        return;
    }
    // With no loaded rewardedAd, the rewarded interstitial is tried at once, and a new rewardedAd
    // is requested so that a later press may find one.
    ShowRewardedInterstitialAd();
    Request_RV_Ad();
}

void NimbusAds::ShowRewardedInterstitialAd() {
    if (rewardedInterstitialAd) {
        rewardedInterstitialAd->Show([this] { Reward_climed(); });
        return;
    }
    Request_RV_Ita_Ad();
    play_alert();
}

void NimbusAds::RequestInterstitial() {
    ensure_networks();
    interestial_id = android_ita_ad;
    if (interstitial) interstitial->destroy();
    interstitial = std::make_shared<lk::ads::InterstitialAd>(*primary_, interestial_id);
    interstitial->OnAdLoaded = [this] {
        interstitial_failures_ = 0;
        lk::log::debug("HandleAdLoaded event received");
    };
    interstitial->OnAdFailedToLoad = [this](const lk::ads::AdError& e) {
        lk::log::debug("HandleFailedToReceiveAd event received with message: " + e.message);
        // Asked again at once; a network that keeps failing is asked again only every few seconds.
        ++interstitial_failures_;
        // The count has already been raised, so failures 1, 2 and 3 in a row reload at once, and
        // the fourth and later ones wait for the delay of 10. A successful load sets the count
        // back to 0, which gives the next run of failures its three quick tries again.
        if (interstitial_failures_ <= kQuickInterstitialRetries)
            RequestInterstitial();
        else
            invoke("RequestInterstitial", kInterstitialRetryDelay);
    };
    interstitial->OnAdOpening = [] { lk::log::debug("HandleAdOpening event received"); };
    interstitial->OnAdClosed = [this] { RequestInterstitial(); };
    // Loading starts after the handlers are set, since an answer that came during LoadAd would
    // otherwise find none of them.
    interstitial->LoadAd({});
}

void NimbusAds::Request_RV_Ad() {
    ensure_networks();
    Rewarded_video_id = android_RV_ad;
    if (rewardedAd) rewardedAd->destroy();
    rewardedAd = std::make_shared<lk::ads::RewardedAd>(*primary_, Rewarded_video_id);
    rewardedAd->OnAdLoaded = [] { lk::log::debug("HandleRewardedAdLoaded event received"); };
    rewardedAd->OnAdFailedToLoad = [](const lk::ads::AdError&) {};
    rewardedAd->OnAdOpening = [] { lk::log::debug("HandleRewardedAdOpening event received"); };
    rewardedAd->OnAdFailedToShow = [](const std::string& message) {
        lk::log::debug("HandleRewardedAdFailedToShow event received with message: " + message);
    };
    rewardedAd->OnUserEarnedReward = [this] {
        walkthrough_enabled = true;
        Reward_climed();
    };
    rewardedAd->OnAdClosed = [this] {
        lk::log::debug("HandleRewardedAdClosed event received");
        Request_RV_Ad();
    };
    rewardedAd->LoadAd({});
}

void NimbusAds::Request_RV_Ita_Ad() {
    ensure_networks();
    interestial_RV_id = android_ita_RV_ad;
    lk::ads::RewardedInterstitialAd::Load(
        *primary_, interestial_RV_id, {},
        [this, alive = std::weak_ptr<char>(token())](std::shared_ptr<lk::ads::RewardedInterstitialAd> ad,
                                                     const lk::ads::AdError* error) {
            // A failed load, or one that answers after the token has expired, leaves the earlier
            // rewardedInterstitialAd in place and is not tried again here.
            if (alive.expired() || error || !ad) return;
            rewardedInterstitialAd = ad;
            ad->OnAdFailedToPresentFullScreenContent = [] {};
            ad->OnAdDidPresentFullScreenContent = [] {};
            ad->OnAdDidDismissFullScreenContent = [] {};
            ad->OnPaidEvent = [] {};
        });
}

void NimbusAds::RequestBanner() {
    ensure_networks();
    banner_id = android_bta_ad;
    if (bannerView) bannerView->destroy();
    bannerView =
        std::make_shared<lk::ads::BannerView>(*primary_, banner_id, 320, 50, lk::ads::AdPosition::top_left);
    bannerView->LoadAd({});
}

void NimbusAds::Hide_Banner_Ad() {
    // The primary banner is destroyed rather than hidden, so RequestBanner must run before it can
    // appear again. The secondary network's banner is hidden too, as either may be on screen.
    if (bannerView) {
        bannerView->destroy();
        bannerView.reset();
    }
    Hide_NimbusBannerAd();
}

void NimbusAds::Destroy_Interstitial_Ad() {
    // More than a removal: a new interstitial is created and begins loading at once.
    if (interstitial) interstitial->destroy();
    RequestInterstitial();
}

void NimbusAds::OpenAdInspector() {
    ensure_networks();
    primary_->open_ad_inspector([] {});
}

// ---------------------------------------------------------------- app-open ad

lk::ads::AdRequest NimbusAds::CreateAdRequest() const {
    return lk::ads::AdRequest{{"nimbus-admob-sample"}};
}

void NimbusAds::RequestAndLoadAppOpenAd() {
    ensure_networks();
    app_open_id = android_app_open_ad;
    lk::ads::AppOpenAd::Load(*primary_, app_open_id, lk::ads::Orientation::landscape, CreateAdRequest(),
                             [this, alive = std::weak_ptr<char>(token())](
                                 std::shared_ptr<lk::ads::AppOpenAd> ad, const lk::ads::AdError* error) {
                                 if (!alive.expired()) OnAppOpenAdLoad(std::move(ad), error);
                             });
}

void NimbusAds::OnAppOpenAdLoad(std::shared_ptr<lk::ads::AppOpenAd> ad, const lk::ads::AdError* error) {
    // A failed load leaves appOpenAd as it was. A good one replaces it, gets its own expiry time
    // and is offered for showing straight away.
    if (error || !ad) return;
    appOpenAd = std::move(ad);
    appOpenExpireTime = now() + APPOPEN_TIMEOUT;
    ShowAppOpenAd();
}

bool NimbusAds::IsAppOpenAdAvailable() const {
    // An ad already on screen counts as unavailable, so a return to the foreground does not start
    // it a second time. At the expiry moment itself a held ad is already refused.
    if (isShowingAppOpenAd || !appOpenAd) return false;
    return now() < appOpenExpireTime;
}

void NimbusAds::ShowAppOpenAd() {
    if (!IsAppOpenAdAvailable()) return;
    // Shared by the dismissed and the failed case: both clear the flag and let go of the ad, so
    // IsAppOpenAdAvailable answers false until another load succeeds.
    auto finished = [this] {
        isShowingAppOpenAd = false;
        if (appOpenAd) appOpenAd->destroy();
        appOpenAd.reset();
    };
    appOpenAd->OnAdDidDismissFullScreenContent = finished;
    appOpenAd->OnAdFailedToPresentFullScreenContent = finished;
    appOpenAd->OnAdDidPresentFullScreenContent = [] {};
    appOpenAd->OnAdDidRecordImpression = [] {};
    appOpenAd->OnPaidEvent = [] {};
    // Set before Show, because a failure reported during that call runs finished, and its false
    // must be the last value written.
    isShowingAppOpenAd = true;
    appOpenAd->Show();
}

void NimbusAds::OnAppStateChanged(lk::ads::AppState state) {
    // May run off the main thread: log and hand over, nothing else.
    lk::log::debug(std::string("App State is ") + lk::ads::to_string(state));
    if (!primary_) return;
    primary_->run_on_main_thread([this, alive = std::weak_ptr<char>(token()), state] {
        // Other states are ignored. On a return to the foreground nothing happens unless an
        // unexpired ad is held.
        if (!alive.expired() && state == lk::ads::AppState::foreground) ShowAppOpenAd();
    });
}
