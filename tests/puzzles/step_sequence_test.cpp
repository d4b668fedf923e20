// The step sequence through real taps on view 26: tiles are pressed b1 to b6 in order, with the
// counts each case gives them.
#include "puzzles/swap_move1.h"

#include <algorithm>

#include "pieces_world.h"

namespace puzzles_test {

using StepBoard = PiecesWorld;

TEST_F(StepBoard, TheBallWalksTheCountsAndWinsOrSendsTheBoardBack) {
    struct Case {
        const char* what;
        std::vector<int> counts;
        bool won;
        int furthest;  // the highest hole the ball set out for
    };
    const Case cases[] = {
        {"rests on 3, 5, 9, 8, 10 and wins on 11", {3, 2, 4, -1, 2, 1}, true, 11},
        {"rests on trap 4, back when the third slot begins", {3, 1, 4, -1, 2, 1}, false, 5},
        {"-1 first steps off the track", {-1, 3, 2, 4, 2, 1}, false, 0},
        {"a win with steps left that run off", {3, 2, 4, -1, 2, 3}, true, 11},
        {"11 in an earlier slot is no win; ends short on 9", {5, 6, -2, -3, 2, 1}, false, 11},
        {"a zero count; the next slot sets out before the board goes back", {3, 0, 4, -1, 2, 1}, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_game();
        start([&](lk::Node& root) {
            for (int i = 1; i <= 6; ++i)
                root.find("zoom_container/zoom26/b" + std::to_string(i))->get<Property>()->pro =
                    c.counts[static_cast<std::size_t>(i - 1)];
        });
        open_view(26);
        auto& board = comp<Swap_Move1>(view(26));
        const lk::Vec3 home = where(view(26) + "/ball");
        int furthest = 0;
        for (int i = 1; i <= 6; ++i)
            tap_and_wait(piece(26, i), 0.4f);
        for (int f = 0; f < 60 * 12 && !Global::code_arr[26]; ++f) {
            frame();
            if (board.pos <= board.total_hit) furthest = std::max(furthest, board.pos);
        }
        run(1.0f);
        EXPECT_EQ(Global::code_arr[26], c.won);
        EXPECT_EQ(Global::seen_arr[3], c.won);
        EXPECT_EQ(furthest, c.furthest);
        if (c.won) continue;
        // Back to the start: tiles free again, slots empty, the ball home.
        EXPECT_EQ(board.temp, 0);
        EXPECT_EQ(board.pos, 0);
        for (int i = 1; i <= 6; ++i) {
            EXPECT_EQ(record(piece(26, i)).row, 0);
            EXPECT_EQ(record(view(26) + "/bg/result/r" + std::to_string(i)).val, 0);
        }
        EXPECT_EQ(where(view(26) + "/ball"), home);
        EXPECT_TRUE(board.move);
    }
}

TEST_F(StepBoard, APlacedTileIgnoresPressesAndTheSlotTakesItsCount) {
    start();
    open_view(26);
    tap_and_wait(piece(26, 3), 0.4f);
    tap_and_wait(piece(26, 3), 0.4f);
    auto& board = comp<Swap_Move1>(view(26));
    EXPECT_EQ(board.temp, 1);
    EXPECT_EQ(record(view(26) + "/bg/result/r1").val, 3);
    // The slot lies under bg/result; the tile lands on it wherever those stand.
    const lk::Vec3 slot = at(view(26)).world_to_local().apply(at(view(26) + "/bg/result/r1").position());
    EXPECT_EQ(where(piece(26, 3)).xy(), slot.xy());
}

}  // namespace puzzles_test
