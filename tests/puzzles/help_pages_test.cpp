// The pages a player opens in passing from beside a panel: on the desktop, where no video pays, a
// paid help (the panel's skip, the clue book) opens the page that says why; on the web the side
// menu offers a video for coins. Either way the player goes back to the panel as they left it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "support/shipped_game.h"

namespace {

std::map<std::string, std::string> placements(lk::Node& root) {
    std::map<std::string, std::string> out;
    auto visit = [&](auto& self, lk::Node& n) -> void {
        const lk::Vec3 p = n.local_position();
        out[n.path()] = std::to_string(p.x) + "," + std::to_string(p.y);
        for (auto& c : n.children())
            self(self, *c);
    };
    visit(visit, root);
    return out;
}

class HelpPages : public lk::test::ShippedGame {
protected:
    // The walkthrough of `replay` up to the line `stop`.
    static std::string walkthrough_to(const std::string& replay, const std::string& stop) {
        std::ifstream in(std::string(LATCHKEY_SOURCE_DIR) + "/content/walkthrough/" + replay);
        std::string line, upto;
        while (std::getline(in, line) && line != stop)
            upto += line + "\n";
        EXPECT_EQ(line, stop);
        return upto;
    }
};

TEST_F(HelpPages, APaidHelpWithoutCoinsLeavesTheHalfSolvedPanelAsItWas) {
    const std::string upto = walkthrough_to("desktop.replay", "tap Bg5/zoom21");
    for (const char* help : {"zoom_container/skip", "Left_menu/Book"}) {
        SCOPED_TRACE(help);
        open("help_pages", [](lk::SessionConfig& cfg) { cfg.settings.platform = lk::PlatformId::desktop; });
        ASSERT_FALSE(HasFatalFailure());
        // One tile slid: the box no longer stands as it started.
        play(upto + "tap Bg5/zoom21\nwait 0.5\ntap zoom_container/zoom21/b5\nwait 0.6");
        ASSERT_FALSE(HasFatalFailure());
        lk::Node& panel = *session_->world().root().find("zoom_container/zoom21");
        const auto before = placements(panel);
        play(std::string("tap ") + help + "\nwait 0.3\nexpect active No_Coins=true\nexpect Coins=0");
        // The page takes the keys too: its button is all Tab reaches.
        play("expect aids.targets=No_Coins/OK");
        play(
            "tap No_Coins/OK\nwait 0.3\nexpect active No_Coins=false\nexpect active "
            "zoom_container/zoom21=true");
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(placements(panel), before) << "the panel started over under the page";
        // And it plays on from there: two more slides open it.
        play(
            "tap zoom_container/zoom21/b2\nwait 0.6\ntap zoom_container/zoom21/b3\nwait 1.5\nexpect "
            "code_arr[21]=true");
    }
}

TEST_F(HelpPages, TheVideoOfferBesideAHalfSolvedPanelLeavesItAsItWas) {
    const std::string upto = walkthrough_to("game.replay", "tap Bg5/zoom21");
    open("help_pages");
    ASSERT_FALSE(HasFatalFailure());
    // The offer rests a while after each video: waited out, then one tile slid.
    play(upto + "wait 21\ntap Bg5/zoom21\nwait 0.5\ntap zoom_container/zoom21/b5\nwait 0.6");
    ASSERT_FALSE(HasFatalFailure());
    lk::Node& panel = *session_->world().root().find("zoom_container/zoom21");
    const auto before = placements(panel);
    play("tap Left_menu/Purchase\nwait 0.3\nexpect active RV_Popup=true");
    play("expect aids.targets=RV_Popup/Watch,RV_Popup/Close");
    play("tap RV_Popup/Watch\nwait 0.3\nexpect active RV_Popup=false\nexpect Coins=10");
    play("expect active zoom_container/zoom21=true");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(placements(panel), before) << "the panel started over under the offer";
}

}  // namespace
