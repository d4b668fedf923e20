// The side menu stays beside an open panel: a press on its buttons (the clue book, the coin offer)
// is theirs alone. The panels read the pointer themselves, and some side buttons carry the same
// record their pieces do, so a panel must not take one for a piece of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "support/shipped_game.h"

namespace {

// Where every node under `root` stands, by path.
std::map<std::string, std::string> placements(lk::Node& root) {
    std::map<std::string, std::string> out;
    auto visit = [&](auto& self, lk::Node& n) -> void {
        const lk::Vec3 p = n.local_position(), s = n.local_scale();
        out[n.path()] = std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(s.x) + "," +
                        std::to_string(s.y) + " " + std::to_string(n.local_rotation().z);
        for (auto& c : n.children())
            self(self, *c);
    };
    visit(visit, root);
    return out;
}

class SideMenuPress : public lk::test::ShippedGame, public ::testing::WithParamInterface<const char*> {};

TEST_P(SideMenuPress, LeavesTheOpenPanelAndTheButtonInPlace) {
    const std::string hotspot = GetParam();
    const std::string view = "zoom_container/" + hotspot.substr(hotspot.find('/') + 1);
    // The walkthrough up to the panel's first opening.
    std::ifstream in(std::string(LATCHKEY_SOURCE_DIR) + "/content/walkthrough/game.replay");
    std::string line, upto;
    while (std::getline(in, line) && line != "tap " + hotspot)
        upto += line + "\n";
    ASSERT_EQ(line, "tap " + hotspot) << "the walkthrough never opens " << hotspot;
    int pressed = 0;
    // Each button the side menu shows beside a panel on the web page, in a game of its own.
    for (const char* button : {"Book", "Purchase", "Video_Btn"}) {
        SCOPED_TRACE(button);
        open("side_menu_press");
        ASSERT_FALSE(HasFatalFailure());
        play(upto + "tap " + hotspot + "\nwait 0.6\nexpect active " + view + "=true");
        ASSERT_FALSE(HasFatalFailure());
        lk::Node& root = session_->world().root();
        lk::Node* panel = root.find(view);
        lk::Node* menu = root.find("Left_menu");
        ASSERT_TRUE(panel && menu);
        lk::Node* b = menu->find_child(button);
        if (!b || !b->active_in_hierarchy()) continue;
        ++pressed;
        const auto panel_before = placements(*panel), menu_before = placements(*menu);
        play(std::string("tap Left_menu/") + button + "\nwait 1");
        EXPECT_EQ(placements(*menu), menu_before) << "a side button was moved";
        EXPECT_EQ(placements(*panel), panel_before) << "the panel took the press for one of its pieces";
    }
    EXPECT_GT(pressed, 0) << "no side button is shown beside " << view;
}

INSTANTIATE_TEST_SUITE_P(EveryPanel, SideMenuPress,
                         ::testing::Values("Bg1/zoom15", "Bg5/zoom20", "Bg5/zoom21", "Bg5/zoom22",
                                           "Bg6/zoom23", "Bg6/zoom24", "Bg6/zoom25", "Bg6/zoom26",
                                           "Bg6/zoom27", "Bg6/zoom28"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             std::string name = p.param;
                             return name.substr(name.find('/') + 1);
                         });

}  // namespace
