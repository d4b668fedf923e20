/*
 * Wraps the network layer in one class per ad format, each with its own callbacks. Loads and shows
 * go out under the "primary" network name, and their outcomes are posted to the main-thread queue,
 * so handlers run when that queue is run and not inside the network's callback. Interstitial,
 * rewarded and banner ads load into an existing handle, while rewarded interstitial and app-open
 * ads are made by a static Load that hands the ad over once it has loaded. Handles must be owned
 * by a shared_ptr, because the queued work finds them through a weak reference.
 */
#include "platform/ads/primary_ads.h"

#include "platform/log/log.h"

namespace lk::ads {

namespace {
constexpr const char* kNetwork = "primary";

void call(const std::function<void()>& fn) {
    if (fn) fn();
}
}  // namespace

const char* to_string(AppState state) {
    return state == AppState::foreground ? "Foreground" : "Background";
}

void PrimaryAds::initialize(std::function<void()> on_complete) {
    // The callback takes its own copy of this pointer and does not touch the PrimaryAds object,
    // which may be gone when the network answers.
    auto initialized = initialized_;
    networks_.initialize(kNetwork, [initialized, on_complete = std::move(on_complete)](bool ready) {
        *initialized = ready;
        if (!ready) log::debug("primary ad network did not start; its ads will fail to load");
        // The network reports completion either way, as such SDKs do; loads then fail on their own.
        call(on_complete);
    });
}

void PrimaryAds::subscribe_app_state(std::function<void(AppState)> listener) {
    // Unlike ad outcomes, state changes skip the queue: the listener runs directly wherever the
    // network layer reports them.
    networks_.watch_app_state([listener = std::move(listener)](bool foreground) {
        if (listener) listener(foreground ? AppState::foreground : AppState::background);
    });
}

void PrimaryAds::open_ad_inspector(std::function<void()> closed) {
    log::debug("ad inspector: this build's primary network has nothing to inspect");
    // Posted and not called here, so the caller gets its answer after this function has returned,
    // as with the ad callbacks.
    queue_->post(std::move(closed));
}

AdHandle::AdHandle(PrimaryAds& sdk, std::string unit, AdFormat format)
    : networks_(sdk.networks()), queue_(sdk.queue()), unit_(std::move(unit)), format_(format) {}

std::function<void(AdOutcome)> AdHandle::deliver(std::function<void(AdHandle&, AdOutcome)> handle) {
    // For a handle not owned by a shared_ptr, or still in its constructor, this is empty and its
    // outcomes would be dropped without a word.
    std::weak_ptr<AdHandle> weak = weak_from_this();
    auto queue = queue_;
    return [weak, queue, handle = std::move(handle)](AdOutcome outcome) {
        // The handle is looked up when the action runs, not when it is posted, so an ad destroyed
        // or released in between gets no callback. The queue is captured separately because the
        // handle may already be gone when the network answers.
        queue->post([weak, handle, outcome] {
            // Held for the whole call: a handler may replace the owner's reference to this handle.
            if (auto self = weak.lock(); self && !self->destroyed_) handle(*self, outcome);
        });
    };
}

void AdHandle::network_load(std::function<void(AdHandle&, AdOutcome)> handle) {
    networks_.load(kNetwork, format_, unit_, deliver(std::move(handle)));
}

void AdHandle::network_show(std::function<void(AdHandle&, AdOutcome)> handle) {
    networks_.show(kNetwork, format_, unit_, deliver(std::move(handle)));
}

// Runs fn on this handle at the next run of the queue, with the same protection as deliver. It
// lets Show report something without calling the owner's handler from inside Show.
void AdHandle::later(std::function<void(AdHandle&)> fn) {
    std::weak_ptr<AdHandle> weak = weak_from_this();
    queue_->post([weak, fn = std::move(fn)] {
        if (auto self = weak.lock(); self && !self->destroyed_) fn(*self);
    });
}

// ---------------------------------------------------------------- interstitial

void InterstitialAd::LoadAd(const AdRequest&) {
    network_load([](AdHandle& h, AdOutcome o) {
        auto& ad = static_cast<InterstitialAd&>(h);
        // Takes the latest outcome either way, so a failed reload also clears an earlier success.
        ad.loaded_ = o == AdOutcome::loaded;
        if (ad.loaded_)
            call(ad.OnAdLoaded);
        else if (ad.OnAdFailedToLoad)
            ad.OnAdFailedToLoad(AdError{"no fill"});
    });
}

void InterstitialAd::Show() {
    if (!IsLoaded() || showing_) {
        log::debug("interstitial " + unit_ + " is not ready to be shown");
        return;
    }
    // Cleared at once, so one load pays for one show and the next needs a fresh LoadAd.
    loaded_ = false;
    showing_ = true;
    // Queued before the network is asked. The queue keeps posting order, so OnAdOpening runs
    // before OnAdClosed even if the network answers immediately.
    later([](AdHandle& h) { call(static_cast<InterstitialAd&>(h).OnAdOpening); });
    network_show([](AdHandle& h, AdOutcome) {
        auto& ad = static_cast<InterstitialAd&>(h);
        // The outcome is not looked at: OnAdClosed follows a failed show too, so an owner can't
        // take it as proof that the ad was seen.
        ad.showing_ = false;
        call(ad.OnAdClosed);
    });
}

void InterstitialAd::destroy() {
    loaded_ = false;
    AdHandle::destroy();
}

// ---------------------------------------------------------------- rewarded

void RewardedAd::LoadAd(const AdRequest&) {
    network_load([](AdHandle& h, AdOutcome o) {
        auto& ad = static_cast<RewardedAd&>(h);
        ad.loaded_ = o == AdOutcome::loaded;
        if (ad.loaded_)
            call(ad.OnAdLoaded);
        else if (ad.OnAdFailedToLoad)
            ad.OnAdFailedToLoad(AdError{"no fill"});
    });
}

void RewardedAd::Show() {
    if (!IsLoaded() || showing_) {
        if (OnAdFailedToShow) {
            later([](AdHandle& h) {
                auto& ad = static_cast<RewardedAd&>(h);
                // Tested again because the owner may have cleared the handler between the posting
                // and the run.
                if (ad.OnAdFailedToShow) ad.OnAdFailedToShow("the ad is not ready");
            });
        }
        return;
    }
    loaded_ = false;
    showing_ = true;
    later([](AdHandle& h) { call(static_cast<RewardedAd&>(h).OnAdOpening); });
    network_show([](AdHandle& h, AdOutcome o) {
        auto& ad = static_cast<RewardedAd&>(h);
        ad.showing_ = false;
        if (o == AdOutcome::failed) {
            if (ad.OnAdFailedToShow) ad.OnAdFailedToShow("the network could not show the ad");
            return;
        }
        // A completed view gives the reward first and then the close, an outcome neither completed
        // nor failed gives the close alone, and a failed one has returned above with neither.
        if (o == AdOutcome::completed) call(ad.OnUserEarnedReward);
        call(ad.OnAdClosed);
    });
}

// ---------------------------------------------------------------- rewarded interstitial

void RewardedInterstitialAd::Load(PrimaryAds& sdk, const std::string& unit, const AdRequest&,
                                  LoadCallback done) {
    // The callbacks own the new ad until it is handed over, since the caller has no handle to it
    // yet. On failure that ownership simply ends and the ad goes with it.
    auto ad = std::make_shared<RewardedInterstitialAd>(sdk, unit);
    auto queue = sdk.queue();
    sdk.networks().load(kNetwork, AdFormat::rewarded_interstitial, unit,
                        [ad, queue, done = std::move(done)](AdOutcome o) {
                            queue->post([ad, done, o] {
                                if (!done) return;
                                if (o == AdOutcome::loaded) {
                                    done(ad, nullptr);
                                } else {
                                    AdError e{"no fill"};
                                    // The error lives on this stack frame, so done must copy what
                                    // it wants to keep.
                                    done(nullptr, &e);
                                }
                            });
                        });
}

void RewardedInterstitialAd::Show(std::function<void()> userEarnedRewardCallback) {
    // No loaded test is needed, as Load hands out the ad only after it has loaded. A second call
    // during a show is ignored and its reward callback is dropped.
    if (showing_) return;
    showing_ = true;
    later([](AdHandle& h) { call(static_cast<RewardedInterstitialAd&>(h).OnAdDidPresentFullScreenContent); });
    network_show([reward = std::move(userEarnedRewardCallback)](AdHandle& h, AdOutcome o) {
        auto& ad = static_cast<RewardedInterstitialAd&>(h);
        ad.showing_ = false;
        if (o == AdOutcome::failed) {
            call(ad.OnAdFailedToPresentFullScreenContent);
            return;
        }
        if (o == AdOutcome::completed) call(reward);
        call(ad.OnAdDidDismissFullScreenContent);
    });
}

// ---------------------------------------------------------------- app open

void AppOpenAd::Load(PrimaryAds& sdk, const std::string& unit, Orientation, const AdRequest&,
                     LoadCallback done) {
    auto ad = std::make_shared<AppOpenAd>(sdk, unit);
    auto queue = sdk.queue();
    sdk.networks().load(kNetwork, AdFormat::app_open, unit, [ad, queue, done = std::move(done)](AdOutcome o) {
        queue->post([ad, done, o] {
            if (!done) return;
            if (o == AdOutcome::loaded) {
                done(ad, nullptr);
            } else {
                AdError e{"no fill"};
                done(nullptr, &e);
            }
        });
    });
}

void AppOpenAd::Show() {
    // The flag is never cleared, so a repeated Show reports failure through the queue and doesn't
    // reach the network, even if the first show failed.
    if (shown_) {
        later([](AdHandle& h) { call(static_cast<AppOpenAd&>(h).OnAdFailedToPresentFullScreenContent); });
        return;
    }
    shown_ = true;  // an app-open ad is shown once
    later([](AdHandle& h) {
        auto& ad = static_cast<AppOpenAd&>(h);
        call(ad.OnAdDidPresentFullScreenContent);
        call(ad.OnAdDidRecordImpression);
    });
    network_show([](AdHandle& h, AdOutcome o) {
        auto& ad = static_cast<AppOpenAd&>(h);
        call(o == AdOutcome::failed ? ad.OnAdFailedToPresentFullScreenContent
                                    : ad.OnAdDidDismissFullScreenContent);
    });
}

// ---------------------------------------------------------------- banner

BannerView::BannerView(PrimaryAds& sdk, std::string unit, int w, int h, AdPosition p)
    : AdHandle(sdk, std::move(unit), AdFormat::banner), width(w), height(h), position(p) {}

void BannerView::LoadAd(const AdRequest&) {
    network_load([](AdHandle& h, AdOutcome o) {
        auto& banner = static_cast<BannerView&>(h);
        // A banner shows itself as soon as it loads. Later loads neither show it twice nor, when
        // they fail, take down the one on screen.
        if (o != AdOutcome::loaded || banner.shown_) return;
        banner.shown_ = true;
        banner.networks_.show(kNetwork, AdFormat::banner, banner.unit_, nullptr);
    });
}

void BannerView::destroy() {
    // Hiding names the network and format but not the unit, so a view that never showed its banner
    // must not ask for it: that could hide the banner of another view.
    if (shown_) networks_.hide(kNetwork, AdFormat::banner);
    shown_ = false;
    AdHandle::destroy();
}

}  // namespace lk::ads
