#include <gtest/gtest.h>

#include "core/global.h"
#include "support/fresh_process.h"

namespace {

// Implements all three interfaces, so one object can take the place of any link. Only its address
// matters here; the test calls none of these methods.
struct StandIn : MenuLink, AdsLink, InventoryLink {
    void slider_solved_fun(Global&) override {}
    void walkthrough_fun(Global&) override {}
    void left_menu_fun(Global&, lk::Node&) override {}
    void link_open(Global&, const std::string&) override {}
    void RV_ad_calling(Global&) override {}
    void purchase_btn_enable(Global&) override {}
    bool show_interstitial(Global&) override { return true; }
    bool show_rewarded(Global&) override { return true; }
    void remote_config_request(Global&) override {}
    void Get_Ad_Provider(Global&) override {}
    void more_game_refresh(Global&) override {}
    void moregames_link(Global&, int) override {}
    bool remove_box(Global&, int) override { return true; }
    void down_arw_fun(Global&) override {}
    void up_arw_fun(Global&) override {}
};

// Each layer installs its link for core when it registers, and a fresh process puts it back over
// a stand-in a test left behind.
TEST(LayerLinks, EachLayerInstallsItsLinkAndAFreshProcessPutsItBack) {
    // Starts from installed links, whatever an earlier test left in them.
    lk::test::fresh_process();
    struct Link {
        const char* name;
        const void* (*get)();
        void (*set_stand_in)(StandIn&);
    };
    const Link links[] = {
        {"menus", [] { return static_cast<const void*>(Global::menu_link); },
         [](StandIn& s) { Global::menu_link = &s; }},
        {"ads", [] { return static_cast<const void*>(Global::ads_link); },
         [](StandIn& s) { Global::ads_link = &s; }},
        {"inventory", [] { return static_cast<const void*>(Global::inventory_link); },
         [](StandIn& s) { Global::inventory_link = &s; }},
    };
    StandIn stand_in;
    for (const Link& l : links) {
        SCOPED_TRACE(l.name);
        const void* own = l.get();
        // A null link would make the final comparison pass with nothing installed.
        ASSERT_NE(own, nullptr);
        l.set_stand_in(stand_in);
        lk::reset_all_class_state();
        EXPECT_EQ(l.get(), own);
    }
}

}  // namespace
