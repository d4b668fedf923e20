/*
 * Simulates ad networks on the desktop, with text settings deciding which requests fail. Start,
 * load and show requests get their outcome through the delivery queue in the shared desktop state,
 * so no callback runs inside the request itself. A banner is answered as soon as it is put up,
 * while a full-screen ad keeps its callback until a timer or a close press ends it. The update
 * step drives that timer, and the views are rebuilt from the current state on request.
 */
#include "backends/sdl/house_ads.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/log/log.h"

namespace lk::sdl {

HouseAdSettings HouseAdSettings::from(const std::map<std::string, std::string>& services) {
    HouseAdSettings s;
    auto get = [&](const char* key) {
        auto it = services.find(key);
        return it == services.end() ? std::string() : it->second;
    };
    const std::string enabled = get("house_ads.enabled");
    s.enabled = enabled == "on";
    // A misspelt value such as "yes" is logged and leaves the ads off; a missing one leaves them
    // off silently.
    if (!enabled.empty() && enabled != "on" && enabled != "off")
        log::warning("house_ads.enabled: expected \"on\" or \"off\", got \"" + enabled + "\"");
    s.fail_initialize = get("house_ads.fail_initialize");
    s.fail_load = get("house_ads.fail_load");
    s.fail_show = get("house_ads.fail_show");
    std::string seconds = get("house_ads.rewarded_seconds");
    if (!seconds.empty()) {
        char* end = nullptr;
        double v = std::strtod(seconds.c_str(), &end);
        // The whole text must be a number: "5s" stops at the "s" and is refused, and the finite
        // check refuses "inf". A refused value leaves the default in place.
        if (end && *end == '\0' && std::isfinite(v) && v >= 0 && v <= 600)
            s.rewarded_seconds = v;
        else
            log::warning("house_ads.rewarded_seconds: expected seconds from 0 to 600, got \"" + seconds +
                         "\"");
    }
    return s;
}

// Tokens are compared whole and case-sensitively after outer spaces are trimmed. With
// "primary/rewarded, secondary", the primary network matches for rewarded only and the secondary
// one for every format.
bool HouseAds::matches(const std::string& list, const std::string& network, AdFormat format) {
    std::stringstream in(list);
    std::string token;
    while (std::getline(in, token, ',')) {
        auto b = token.find_first_not_of(' ');
        auto e = token.find_last_not_of(' ');
        // An empty or all-space token has no first character to trim to, so it must be skipped
        // before the substr.
        if (b == std::string::npos) continue;
        token = token.substr(b, e - b + 1);
        if (token == "all" || token == network || token == to_string(format) ||
            token == network + "/" + to_string(format))
            return true;
    }
    return false;
}

// The state is held by reference, so it must outlive this object.
HouseAds::HouseAds(DesktopState& state, HouseAdSettings settings)
    : state_(state), settings_(std::move(settings)) {}

// The queued lambda owns the callback and captures nothing of this object. An empty callback
// queues nothing.
void HouseAds::answer(std::function<void(AdOutcome)> done, AdOutcome outcome) {
    if (done) state_.deliveries.push_back([done = std::move(done), outcome] { done(outcome); });
}

void HouseAds::initialize(const std::string& network, std::function<void(bool)> done) {
    // A start failure is asked for by network name (or "all").
    bool fail = !settings_.enabled;
    for (AdFormat f : {AdFormat::interstitial, AdFormat::rewarded})
        fail = fail || (matches(settings_.fail_initialize, network, f) &&
                        !matches(settings_.fail_initialize, "-", f));
    if (!settings_.enabled)
        log::debug("house ads: off, so the " + network + " network does not start");
    else if (fail)
        log::debug("house ads: " + network + " network set to fail to start");
    if (done) state_.deliveries.push_back([done = std::move(done), fail] { done(!fail); });
}

// Nothing is remembered about a load, so show does not depend on an earlier one.
void HouseAds::load(const std::string& network, AdFormat format, const std::string& unit,
                    std::function<void(AdOutcome)> done) {
    bool fail = !settings_.enabled || matches(settings_.fail_load, network, format);
    if (fail && settings_.enabled)
        log::debug("house ads: " + network + " " + to_string(format) + " " + unit + " set to fail to load");
    answer(std::move(done), fail ? AdOutcome::failed : AdOutcome::loaded);
}

void HouseAds::show(const std::string& network, AdFormat format, const std::string& unit,
                    std::function<void(AdOutcome)> done) {
    if (!settings_.enabled) {
        answer(std::move(done), AdOutcome::failed);
        return;
    }
    if (matches(settings_.fail_show, network, format)) {
        log::debug("house ads: " + network + " " + to_string(format) + " " + unit + " set to fail to show");
        answer(std::move(done), AdOutcome::failed);
        return;
    }
    // Handled before the full-screen check, so a banner can go up while another ad is showing.
    // Showing it twice for one network keeps a single entry.
    if (format == AdFormat::banner) {
        banners_.insert(network);
        answer(std::move(done), AdOutcome::completed);
        return;
    }
    if (showing_) {
        answer(std::move(done), AdOutcome::failed);  // one full-screen ad at a time
        return;
    }
    // No answer is queued here; finish sends it later.
    showing_ = Showing{network, format, unit, std::move(done)};
}

// A full-screen ad is unaffected by this call and stays until finish.
void HouseAds::hide(const std::string& network, AdFormat format) {
    if (format == AdFormat::banner) banners_.erase(network);
}

// There is one listener slot, so a later call replaces the earlier listener.
void HouseAds::watch_app_state(std::function<void(bool)> listener) {
    state_.app_state_listener = std::move(listener);
}

void HouseAds::finish(AdOutcome outcome) {
    if (!showing_) return;
    // The callback is moved out first because the reset destroys the record holding it.
    auto done = std::move(showing_->done);
    showing_.reset();
    answer(std::move(done), outcome);
}

void HouseAds::update(double now) {
    if (!showing_) return;
    // The clock starts at the first update, not at show, since show is given no time.
    if (showing_->started < 0) showing_->started = now;
    showing_->now = now;
    if (showing_->format == AdFormat::rewarded || showing_->format == AdFormat::rewarded_interstitial) {
        // A length of 0 completes on the first update. Other full-screen formats have no timer and
        // wait for a press.
        if (now - showing_->started >= settings_.rewarded_seconds) finish(AdOutcome::completed);
    }
}

void HouseAds::press(const std::string& button) {
    if (!showing_ || button != "close") return;
    bool rewarded =
        showing_->format == AdFormat::rewarded || showing_->format == AdFormat::rewarded_interstitial;
    // Closing a rewarded view early skips it; other ads are done when closed.
    finish(rewarded ? AdOutcome::skipped : AdOutcome::completed);
}

std::vector<OverlayView> HouseAds::views() {
    std::vector<OverlayView> out;
    for (auto& network : banners_) {
        OverlayView v;
        v.modal = false;
        v.panel = {0, network == "primary" ? 0.0f : 50.0f, 320, 50};
        v.title = "Advertisement";
        out.push_back(v);
    }
    if (showing_) {
        OverlayView v;
        v.title = "Advertisement";
        bool rewarded =
            showing_->format == AdFormat::rewarded || showing_->format == AdFormat::rewarded_interstitial;
        if (rewarded) {
            // Before the first update the full length is shown. Rounding up turns 3.8 seconds left
            // into "4 s", so 0 appears only once the time is used up.
            double left =
                settings_.rewarded_seconds - (showing_->started < 0 ? 0 : showing_->now - showing_->started);
            int secs = static_cast<int>(std::ceil(std::max(0.0, left)));
            v.lines.push_back("Reward in " + std::to_string(secs) + " s");
            v.lines.push_back("Closing now skips the reward");
        } else {
            v.lines.push_back("The game goes on when you close this.");
        }
        v.buttons.push_back({"close", {1120, 140, 70, 70}, "X"});
        out.push_back(v);
    }
    return out;
}

}  // namespace lk::sdl
