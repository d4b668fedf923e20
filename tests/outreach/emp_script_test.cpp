// EMP_Script answers every ad-manager name a scene may give it and does nothing: no ad is asked
// for, no coin paid, nothing saved, the game not quit. The ad manager beside it, named the same
// way, does ask: the names reach a component, and only EMP_Script's are empty.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "outreach/emp_script.h"
#include "outreach_fixture.h"
#include "platform/core/registry.h"

using outreach_test::OutreachFixture;

namespace {

struct EmpScript : OutreachFixture {
    std::string save_bytes() {
        std::ifstream in(save_path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(EmpScript, EveryHandlerIsKnownByNameAndDoesNothing) {
    auto& emp = make_scene().add_child("Emp").add<EMP_Script>();
    go_live();
    run_for(0.2f);
    new_calls();
    const int coins = Global::Coins;
    const std::string saved = save_bytes();
    auto& reg = lk::Registry::instance();
    for (const char* op : {"ShowInterestialAds", "ShowRewardedAds", "Share_Game", "Rating_Game", "Quit_fun",
                           "final_ita_Ad", "ita_mid_call"}) {
        SCOPED_TRACE(op);
        std::string error;
        EXPECT_TRUE(reg.call(emp, op, "", &error)) << error;
        run_for(0.1f);
        EXPECT_EQ(new_calls(), std::vector<std::string>{});
    }
    EXPECT_EQ(Global::Coins, coins);
    EXPECT_EQ(save_bytes(), saved);
    EXPECT_FALSE(platform->device_.quit_requested);

    std::string error;
    ASSERT_TRUE(reg.call(*nimbus, "ShowRewardedAds", "", &error)) << error;
    run_for(0.1f);
    EXPECT_FALSE(new_calls().empty()) << "the ad manager, named alike, asks for an ad";
}

}  // namespace
