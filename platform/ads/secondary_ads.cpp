/*
 * Turns calls on named placements into requests to the ad networks object and brings the answers
 * back through a queue. Initialize must succeed before Load, Show or BannerShow reach the network;
 * a finished load puts the placement in a set and Show takes it out again. Flags and set live in a
 * shared State that queued callbacks hold weakly, so an answer that comes after this object has
 * gone is dropped.
 */
#include "platform/ads/secondary_ads.h"

#include "platform/log/log.h"

namespace lk::ads {

namespace {
constexpr const char* kNetwork = "secondary";
}

// Tests the start of the name, case included, so "RewardedDaily" is rewarded while "DailyRewarded"
// falls through to interstitial.
AdFormat SecondaryAds::format_of(const std::string& placement) {
    if (placement.rfind("Rewarded", 0) == 0) return AdFormat::rewarded;
    if (placement.rfind("Banner", 0) == 0) return AdFormat::banner;
    return AdFormat::interstitial;
}

void SecondaryAds::post(std::function<void(State&)> fn) {
    std::weak_ptr<State> weak = state_;
    queue_->post([weak, fn = std::move(fn)] {
        if (auto s = weak.lock()) fn(*s);
    });
}

void SecondaryAds::Initialize(const std::string& game_id, bool test_mode, InitializationListener listener) {
    // A call while a start is pending or after one has succeeded is ignored, and its listener
    // hears nothing. After a failure both flags are false, so the caller may try again.
    if (state_->initializing || state_->initialized) return;
    game_id_ = game_id;
    test_mode_ = test_mode;
    state_->initializing = true;
    // The network may answer after this object is destroyed, so the callback holds the queue
    // itself and a weak state rather than this.
    std::weak_ptr<State> weak = state_;
    auto queue = queue_;
    networks_.initialize(kNetwork, [weak, queue, listener = std::move(listener)](bool ready) {
        queue->post([weak, listener, ready] {
            auto s = weak.lock();
            if (!s) return;
            s->initializing = false;
            s->initialized = ready;
            if (ready) {
                if (listener.OnInitializationComplete) listener.OnInitializationComplete();
            } else if (listener.OnInitializationFailed) {
                listener.OnInitializationFailed("INTERNAL_ERROR", "the network did not start");
            }
        });
    });
}

void SecondaryAds::Load(const std::string& placement, LoadListener listener) {
    if (!state_->initialized) {
        post([placement, listener](State&) {
            if (listener.OnAdFailedToLoad)
                listener.OnAdFailedToLoad(placement, "NOT_INITIALIZED", "not initialised");
        });
        return;
    }
    std::weak_ptr<State> weak = state_;
    auto queue = queue_;
    networks_.load(kNetwork, format_of(placement), placement,
                   [weak, queue, placement, listener](AdOutcome o) {
                       queue->post([weak, placement, listener, o] {
                           auto s = weak.lock();
                           if (!s) return;
                           if (o == AdOutcome::loaded) {
                               s->loaded.insert(placement);
                               if (listener.OnAdLoaded) listener.OnAdLoaded(placement);
                           } else if (listener.OnAdFailedToLoad) {
                               listener.OnAdFailedToLoad(placement, "NO_FILL", "no ad to load");
                           }
                       });
                   });
}

void SecondaryAds::Show(const std::string& placement, ShowListener listener) {
    auto fail = [&](const char* error, const char* message) {
        // error and message are kept as bare pointers until the pump; that holds because the calls
        // below pass string literals.
        post([placement, listener, error, message](State&) {
            if (listener.OnShowFailure) listener.OnShowFailure(placement, error, message);
        });
    };
    if (!state_->initialized) return fail("NOT_INITIALIZED", "not initialised");
    // Erasing tests and uses up the load in one step: a second Show before another Load gets
    // NOT_READY, and an ad that fails to play does not put the load back.
    if (!state_->loaded.erase(placement)) return fail("NOT_READY", "the placement has not loaded");
    // Posted before the network is asked, so the start stays ahead of the answer even if the
    // network replies at once.
    post([placement, listener](State&) {
        if (listener.OnShowStart) listener.OnShowStart(placement);
    });
    std::weak_ptr<State> weak = state_;
    auto queue = queue_;
    networks_.show(
        kNetwork, format_of(placement), placement, [weak, queue, placement, listener](AdOutcome o) {
            queue->post([weak, placement, listener, o] {
                if (!weak.lock()) return;
                if (o == AdOutcome::failed) {
                    if (listener.OnShowFailure)
                        listener.OnShowFailure(placement, "VIDEO_PLAYER_ERROR", "the ad did not play");
                    return;
                }
                if (listener.OnShowComplete)
                    listener.OnShowComplete(placement,
                                            o == AdOutcome::completed ? ShowCompletionState::completed
                                            : o == AdOutcome::skipped ? ShowCompletionState::skipped
                                                                      : ShowCompletionState::unknown);
            });
        });
}

void SecondaryAds::BannerShow(const std::string& placement) {
    if (!state_->initialized) {
        log::debug("secondary banner " + placement + " not shown: the network has not started");
        return;
    }
    // The loaded set is not consulted here, and with a null callback no outcome comes back; the
    // flag records the request, which is what BannerHide tests.
    banner_shown_ = true;
    networks_.show(kNetwork, AdFormat::banner, placement, nullptr);
}

void SecondaryAds::BannerHide() {
    if (!banner_shown_) return;
    banner_shown_ = false;
    networks_.hide(kNetwork, AdFormat::banner);
}

}  // namespace lk::ads
