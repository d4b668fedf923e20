// The bedroom's ship's clock in the shipped game, set as a player reads it: each hand pressed on
// until it is drawn pointing at the hour the study clock's note gives ("long hand to 4, short hand
// to 2"), the clock opens.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "app/game_session.h"
#include "backends/headless/replay.h"
#include "core/global.h"
#include "platform/core/world.h"
#include "support/shipped_game.h"

namespace {

const std::string kContent = std::string(LATCHKEY_SOURCE_DIR) + "/content";

// The walkthrough up to the ship's clock: the bedroom reached, the clock's clue seen.
std::string walkthrough_to_the_clock() {
    std::ifstream in(kContent + "/walkthrough/game.replay");
    std::string line, out;
    while (std::getline(in, line) && line.rfind("# The ship's clock", 0) != 0)
        out += line + "\n";
    return out;
}

class ShipClock : public lk::test::ShippedGame {
protected:
    void SetUp() override {
        open("ship_clock");
        if (HasFatalFailure()) return;
    }
    lk::Node& at(const std::string& path) { return *session_->world().root().find(path); }
    // The hour a hand is drawn pointing at: where its tip stands from the hand's pivot, read
    // clockwise from twelve.
    int hour_shown(const std::string& hand) {
        lk::Node& h = at(hand);
        const lk::Vec3 pivot = h.position();
        const lk::Vec3 tip = h.find_child("tip")->position();
        const double clockwise = std::atan2(tip.x - pivot.x, tip.y - pivot.y) * 180 / std::numbers::pi;
        const int hour = static_cast<int>(std::lround(clockwise / 30));
        return ((hour % 12) + 12) % 12 == 0 ? 12 : ((hour % 12) + 12) % 12;
    }
    // Presses the hand's button until the hand is drawn at `hour` (at most a full turn).
    void set_hand(const std::string& button, const std::string& hand, int hour) {
        for (int i = 0; i < 12 && hour_shown(hand) != hour; ++i)
            play("tap " + button + "\nwait 0.6");
        ASSERT_EQ(hour_shown(hand), hour);
    }
};

TEST_F(ShipClock, SetAsTheNoteSaysItOpens) {
    play(walkthrough_to_the_clock());
    play("tap Bg6/zoom26\nwait 0.5\nexpect active zoom_container/zoom26=true");
    const std::string v = "zoom_container/zoom26/";
    EXPECT_EQ(hour_shown(v + "hand1"), 12);
    EXPECT_EQ(hour_shown(v + "hand2"), 12);
    set_hand(v + "btn1", v + "hand1", 4);
    set_hand(v + "btn2", v + "hand2", 2);
    play("wait 1.0");
    EXPECT_TRUE(Global::code_arr[26]);
}

}  // namespace
