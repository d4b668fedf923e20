#pragma once
// The desktop's own ad network, standing in for both networks a phone drives. It is off unless the
// settings ask for it: a player's desktop has no ads, so every start, load and show fails quietly.
// When on, a full-screen ad is a panel saying "Advertisement" with a close button; a rewarded view
// completes by itself after a few seconds, and closing it before then skips it. A banner is a strip
// at the top left. Settings make it fail to start, to load or to show, so every fallback of the ad
// manager can be seen:
//   house_ads.enabled: "on" shows the stand-in ads (default "off")
//   house_ads.fail_initialize, house_ads.fail_load, house_ads.fail_show: comma-separated network
//     names ("primary", "secondary"), format names ("rewarded", ...), "network/format" pairs or "all"
//   house_ads.rewarded_seconds: how long a rewarded view lasts (default 5)
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backends/sdl/overlay.h"
#include "backends/sdl/state.h"
#include "platform/services/ad_networks.h"

namespace lk::sdl {

struct HouseAdSettings {
    bool enabled = false;
    std::string fail_initialize, fail_load, fail_show;
    double rewarded_seconds = 5;
    static HouseAdSettings from(const std::map<std::string, std::string>& services);
};

class HouseAds final : public AdNetworks, public OverlayLayer {
public:
    HouseAds(DesktopState& state, HouseAdSettings settings);

    void initialize(const std::string& network, std::function<void(bool)> done) override;
    void load(const std::string& network, AdFormat format, const std::string& unit,
              std::function<void(AdOutcome)> done) override;
    void show(const std::string& network, AdFormat format, const std::string& unit,
              std::function<void(AdOutcome)> done) override;
    void hide(const std::string& network, AdFormat format) override;
    void watch_app_state(std::function<void(bool)> listener) override;

    std::vector<OverlayView> views() override;
    void update(double now) override;
    void press(const std::string& button) override;
    void back() override { press("close"); }

    bool showing() const { return showing_.has_value(); }
    void set_rewarded_seconds(double s) { settings_.rewarded_seconds = s; }
    // Whether a setting names this network and format.
    static bool matches(const std::string& list, const std::string& network, AdFormat format);

private:
    struct Showing {
        std::string network;
        AdFormat format;
        std::string unit;
        std::function<void(AdOutcome)> done;
        double started = -1;  // set at the first update
        double now = 0;
    };
    void answer(std::function<void(AdOutcome)> done, AdOutcome outcome);
    void finish(AdOutcome outcome);

    DesktopState& state_;
    HouseAdSettings settings_;
    std::optional<Showing> showing_;
    std::set<std::string> banners_;  // networks with a banner up
};

}  // namespace lk::sdl
