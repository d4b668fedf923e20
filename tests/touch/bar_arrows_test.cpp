// The inventory bar's arrows on the shipped game: each shows whether items are hidden beyond it,
// and every tap on one scrolls a row, however quickly the taps follow each other.
#include <gtest/gtest.h>

#include "app/game_session.h"
#include "backends/headless/replay.h"
#include "core/global.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/render/visuals.h"
#include "support/shipped_game.h"

namespace {

class BarArrows : public lk::test::ShippedGame {
protected:
    void SetUp() override {
        open("bar_arrows");
        if (HasFatalFailure()) return;
        play("wait 0.1\ntap Title/Play_Page/New\ntap Title/inst/Start\nwait 0.3");
    }
    // Items held, oldest first; the bar builds itself again from the list.
    void hold(std::vector<std::int32_t> items) {
        Global::inv_arr.clear();
        for (int i = 0; i < 5; ++i)
            Global::inv_arr.push_back(0);
        for (std::int32_t item : items)
            Global::inv_arr.push_back(item);
        play("wait 0.1");
    }
    // "up,down": which arrows say items are hidden beyond them.
    std::string lit() {
        std::string out;
        for (const char* a : {"up", "down"}) {
            lk::Node* n = session_->world().root().find(std::string("inventory/i_btn/ipanel_") + a);
            const auto* s = n ? n->get<lk::Sprite>() : nullptr;
            if (s && s->alpha() > 0.9f) out += out.empty() ? a : std::string(",") + a;
        }
        return out;
    }
    float scrolled() { return session_->world().root().find("inventory/Boxes")->local_position().y - y0_; }

    float y0_ = 0;
};

TEST_F(BarArrows, EachArrowShowsWhetherItemsAreHiddenBeyondIt) {
    hold({1, 3, 6, 8, 11});
    EXPECT_EQ(lit(), "") << "five items fill the window";
    hold({1, 3, 6, 8, 11, 21});
    EXPECT_EQ(lit(), "down") << "the oldest item is below the window";
    play("tap inventory/i_btn/ipanel_down\nwait 0.8");
    EXPECT_EQ(lit(), "up") << "now the newest is above it";
}

TEST_F(BarArrows, TwoQuickTapsScrollTwoRows) {
    hold({1, 3, 6, 8, 11, 21, 22});
    y0_ = session_->world().root().find("inventory/Boxes")->local_position().y;
    play("tap inventory/i_btn/ipanel_down\nwait 0.1\ntap inventory/i_btn/ipanel_down\nwait 1.5");
    EXPECT_NEAR(scrolled(), 242, 1e-3);
    EXPECT_EQ(lit(), "up");
    // A tap beyond the end waits its turn and finds nothing more to show.
    play(
        "tap inventory/i_btn/ipanel_up\nwait 0.1\ntap inventory/i_btn/ipanel_up\nwait 0.1\n"
        "tap inventory/i_btn/ipanel_up\nwait 2");
    EXPECT_NEAR(scrolled(), 0, 1e-3);
    EXPECT_EQ(lit(), "down");
    EXPECT_TRUE(Global::i_box_move);
}

}  // namespace
