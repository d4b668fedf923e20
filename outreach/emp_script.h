#pragma once
// The ad manager's handler names on a component that does nothing with them: a scene button of a
// build that shows no ads of its own may name any of them, and the press is simply spent.
#include "platform/core/component.h"
#include "platform/core/registry.h"

class EMP_Script : public lk::Component {
public:
    static void reflect(lk::Reflector<EMP_Script>& r);

    void on_create() override {}
    void on_start() override {}
    void ShowInterestialAds() {}
    void ShowRewardedAds() {}
    void Share_Game() {}
    void Rating_Game() {}
    void Quit_fun() {}
    void final_ita_Ad() {}
    void ita_mid_call() {}
};
