// On the desktop no video pays, so a paid help (the panel's skip, the clue book) opens the page that
// says why. The player reads it and goes back to the panel as they left it, half-solved.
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

class NoCoinsPage : public lk::test::ShippedGame {};

TEST_F(NoCoinsPage, APaidHelpWithoutCoinsLeavesTheHalfSolvedPanelAsItWas) {
    std::ifstream in(std::string(LATCHKEY_SOURCE_DIR) + "/content/walkthrough/desktop.replay");
    std::string line, upto;
    while (std::getline(in, line) && line != "tap Bg5/zoom21")
        upto += line + "\n";
    ASSERT_EQ(line, "tap Bg5/zoom21");
    for (const char* help : {"zoom_container/skip", "Left_menu/Book"}) {
        SCOPED_TRACE(help);
        open("no_coins_page",
             [](lk::SessionConfig& cfg) { cfg.settings.platform = lk::PlatformId::desktop; });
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

}  // namespace
