// The skip button reaches every board's own press handler: paid for, the board counts as solved with
// its pieces as they lie; with too few coins nothing changes.
#include "pieces_world.h"

namespace puzzles_test {

using PiecesSkip = PiecesWorld;

TEST_F(PiecesSkip, EveryBoardIsSolvedBySkippingAndNoneWithoutTheCoins) {
    for (int zoom : {21, 22, 23, 24, 25, 26}) {
        for (bool enough : {true, false}) {
            SCOPED_TRACE("view " + std::to_string(zoom) + (enough ? "" : ", too few coins"));
            new_game();
            start();
            Global::Coins = Global::Skip_need_coins - (enough ? 0 : 1);
            open_view(zoom);
            run(0.1f);
            ASSERT_TRUE(at("zoom_container/skip").active_self());
            tap_and_wait("zoom_container/skip", 0.6f);
            EXPECT_EQ(Global::code_arr[zoom], enough);
            EXPECT_EQ(Global::Coins, enough ? 0 : Global::Skip_need_coins - 1);
            EXPECT_EQ(at(view(zoom)).active_self(), !enough);
        }
    }
}

}  // namespace puzzles_test
