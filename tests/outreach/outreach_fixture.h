#pragma once
// The core test scene with the ad manager on its own node, the alert under the user-interface root,
// and outreach/ registered.
#include "core/core_fixture.h"
#include "outreach/my_one.h"
#include "outreach/nimbus_ads.h"
#include "outreach/popup_view.h"
#include "outreach/register_outreach.h"
#include "platform/core/class_state.h"
#include "platform/render/animation.h"

namespace outreach_test {

struct OutreachFixture : core_test::CoreFixture {
    OutreachFixture() {
        register_outreach_components();
        lk::reset_all_class_state();
        settings.platform = lk::PlatformId::android;
    }

    // Root with Global, a "UI" canvas holding "Rv_Ad_Alert" (a one-second clip) and the ad manager.
    lk::Node& make_scene() {
        lk::Node& root = make_root();
        lk::Node& ui = root.add_child("UI");
        g->Canvas = &ui;
        lk::Node& alert = ui.add_child("Rv_Ad_Alert");
        auto& anim = alert.add<lk::Animation>();
        lk::Animation::Clip clip;
        clip.name = "alert";
        clip.length = 1;
        anim.clips.push_back(clip);
        nimbus = &root.add_child("Ads").add<NimbusAds>();
        g->NimbusAds = nimbus;
        return root;
    }
    lk::HeadlessAds& ads() { return platform->ads_; }
    bool alert_playing() {
        lk::Node* alert = g->Canvas->find_child("Rv_Ad_Alert");
        return alert && alert->get<lk::Animation>()->is_playing();
    }
    // The calls made since the last look.
    std::vector<std::string> new_calls() {
        auto all = ads().lines();
        std::vector<std::string> out(all.begin() + static_cast<long>(seen_), all.end());
        seen_ = all.size();
        return out;
    }

    // A fresh process with no save file: for cases run one after another in a test.
    void restart() {
        world.reset();
        lk::reset_all_class_state();
        core_test::fs::remove_all(dir);
        core_test::fs::create_directories(dir);
        platform = std::make_unique<lk::HeadlessPlatform>(dir.string());
        seen_ = 0;
    }

    NimbusAds* nimbus = nullptr;

private:
    std::size_t seen_ = 0;
};

}  // namespace outreach_test
