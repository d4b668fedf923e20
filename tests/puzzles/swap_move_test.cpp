// Swap-and-move through real taps: view 21 trades places with neighbours, view 28 is the stock
// empty-slot board.
#include "puzzles/swap_move.h"

#include <algorithm>
#include <cmath>

#include "pieces_world.h"

namespace puzzles_test {

using SwapBoard = PiecesWorld;

TEST_F(SwapBoard, ButtonOneShiftsItsCycleAllAtOnceAndTheCheckReopensInput) {
    start();
    open_view(21);
    const lk::Vec3 slot3 = where(piece(21, 3)), slot1 = where(piece(21, 1));
    tap(view(21) + "/btn1");
    // The slots change at once, before the pieces arrive. The cycle runs 1 to 3, 3 to 5, 5 to 6, 6
    // to 10, 10 to 8 and 8 back to 1; the pieces outside it keep their own numbers.
    EXPECT_EQ(vals(21, 12), (std::vector<int>{3, 2, 5, 4, 6, 10, 7, 1, 9, 8, 11, 12}));
    run(0.25f);
    // Halfway through the 0.5 s move, every piece of the cycle is on its way.
    for (int p : {1, 3, 5, 6, 8, 10})
        EXPECT_TRUE(at(piece(21, p)).get<Property>()->position != where(piece(21, p))) << "b" << p;
    EXPECT_FALSE(comp<Swap_Move>(view(21)).move);
    run(0.4f);
    EXPECT_EQ(where(piece(21, 1)), slot3);
    EXPECT_EQ(where(piece(21, 8)), slot1);
    EXPECT_TRUE(comp<Swap_Move>(view(21)).move);
    EXPECT_FALSE(Global::code_arr[21]);
}

TEST_F(SwapBoard, TradesFollowTheNeighbourTable) {
    enum Result { traded, refused, not_selectable };
    struct Case {
        int from, to;
        Result result;
    };
    // Slot 2 lists 1, slot 7 lists 1, slot 3 lists only 2 and 4; slots 9 to 12 list nothing, but
    // pieces move into them.
    const Case cases[] = {{2, 1, traded},  {7, 1, traded},  {3, 5, refused},        {8, 9, traded},
                          {5, 12, traded}, {6, 11, traded}, {9, 8, not_selectable}, {12, 5, not_selectable}};
    // The neighbour list of the first piece's slot decides, so a way can be open in one direction
    // only: 8 to 9 trades, while 9 to 8 already fails at the selection because slot 9 lists
    // nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.from) + " to " + std::to_string(c.to));
        new_game();
        start();
        open_view(21);
        auto& board = comp<Swap_Move>(view(21));
        const int wrong_before = plays("sounds/wrong_clk_snd.wav");
        const lk::Vec3 a = where(piece(21, c.from)), b = where(piece(21, c.to));
        tap_and_wait(piece(21, c.from), 0.1f);
        // The refusal comes with the first tap, so there is no selection and no second tap to
        // make.
        if (c.result == not_selectable) {
            EXPECT_FALSE(board.mclip1);
            EXPECT_EQ(plays("sounds/wrong_clk_snd.wav"), wrong_before + 1);
            continue;
        }
        EXPECT_EQ(board.mclip1.get(), &at(piece(21, c.from)));
        tap_and_wait(piece(21, c.to), 0.5f);
        // Both outcomes end the same way, with no selection left and the board's gate open.
        EXPECT_FALSE(board.mclip1 || board.mclip2);
        EXPECT_TRUE(board.move);
        if (c.result == traded) {
            EXPECT_EQ(record(piece(21, c.from)).val, c.to);
            EXPECT_EQ(record(piece(21, c.to)).val, c.from);
            EXPECT_EQ(where(piece(21, c.from)), b);
            EXPECT_EQ(where(piece(21, c.to)), a);
        } else {
            EXPECT_EQ(record(piece(21, c.from)).val, c.from);
            EXPECT_EQ(record(piece(21, c.to)).val, c.to);
            EXPECT_EQ(where(piece(21, c.from)), a);
            EXPECT_EQ(plays("sounds/wrong_clk_snd.wav"), wrong_before + 1);
        }
    }
}

TEST_F(SwapBoard, TheAnswerArrangementSolvesAndSetsClueTwo) {
    start();
    open_view(21);
    // Every piece on its answer slot but two on the neighbouring slots 1 and 2, the wrong way round.
    auto& board = comp<Swap_Move>(view(21));
    // Only val is written; the nodes stay where the scene put them. The board is therefore judged
    // by the recorded slots and not by where the pieces are seen. The two overrides below leave
    // exactly one trade to make.
    for (int i = 1; i <= 12; ++i)
        record(piece(21, i)).val = board.ans_arr[static_cast<std::size_t>(i - 1)];
    // Piece 9 belongs in slot 2 and piece 12 in slot 1.
    record(piece(21, 9)).val = 1;
    record(piece(21, 12)).val = 2;
    tap_and_wait(piece(21, 9), 0.1f);
    tap_and_wait(piece(21, 12), 0.5f);
    EXPECT_TRUE(Global::code_arr[21]);
    EXPECT_TRUE(Global::seen_arr[2]);
    run(0.5f);
    EXPECT_FALSE(at(view(21)).active_self());
}

TEST_F(SwapBoard, EmptySlotModeMovesPiecesOnlyIntoEmptyPieces) {
    // The stock board marks no piece empty; give piece 12 the mark, as a scene may.
    start([](lk::Node& root) { root.find("zoom_container/zoom28/b12")->add<Property>().id = "empty"; });
    open_view(28);
    tap_and_wait(piece(28, 5), 0.1f);
    tap_and_wait(piece(28, 4), 0.5f);
    EXPECT_EQ(record(piece(28, 5)).val, 5) << "slot 4 holds no empty piece";
    tap_and_wait(piece(28, 12), 0.1f);
    EXPECT_FALSE(comp<Swap_Move>(view(28)).mclip1) << "an empty piece is never selected";
    // The mark belongs to the node b12, not to slot 12, so after this trade the empty place is
    // slot 5.
    tap_and_wait(piece(28, 5), 0.1f);
    tap_and_wait(piece(28, 12), 0.5f);
    EXPECT_EQ(record(piece(28, 5)).val, 12);
    EXPECT_EQ(record(piece(28, 12)).val, 5);
}

TEST_F(SwapBoard, ViewTurnsTheSelectedPiecesNeighboursOverAndBack) {
    start();
    open_view(21);
    tap_and_wait(view(21) + "/view", 0.5f);
    for (int p = 1; p <= 12; ++p)
        EXPECT_FLOAT_EQ(at(piece(21, p)).rotation().z, 0) << "nothing selected, nothing turns";
    tap_and_wait(piece(21, 1), 0.1f);
    tap(view(21) + "/view");
    // Slot 1 lists slots 2 and 7: those pieces turn half round and back, the others not at all.
    float turned[13] = {};
    // The angle is folded to its distance from upright, so 270 counts as 90 and 350 as 10, and the
    // largest value of each piece is kept over the 70 frames. A piece that turns half round and
    // back thus shows 180, although it ends at 0 again.
    for (int f = 0; f < 70; ++f) {
        frame();
        for (int p = 1; p <= 12; ++p) {
            const float z = std::fmod(std::fabs(at(piece(21, p)).rotation().z), 360);
            turned[p] = std::max(turned[p], std::min(z, 360 - z));
        }
    }
    for (int p = 1; p <= 12; ++p) {
        EXPECT_NEAR(turned[p], p == 2 || p == 7 ? 180 : 0, 2) << "b" << p;
        EXPECT_NEAR(std::fmod(at(piece(21, p)).rotation().z + 360, 360), 0, 0.01) << "b" << p;
    }
    EXPECT_EQ(comp<Swap_Move>(view(21)).mclip1.get(), &at(piece(21, 1))) << "the selection stays";
}

TEST_F(SwapBoard, ClosingTheViewPutsEveryPieceBack) {
    start();
    open_view(21);
    const lk::Vec3 home = where(piece(21, 2));
    tap_and_wait(piece(21, 2), 0.1f);
    tap_and_wait(piece(21, 1), 0.5f);
    // Closing 0.1 s after this press catches the button's 0.5 s move on its way, on top of a trade
    // already made, so the reset has to undo both the new slots and the running move.
    tap_and_wait(view(21) + "/btn1", 0.1f);
    tap_and_wait("zoom_container/zoom_close", 0.6f);
    open_view(21);
    EXPECT_EQ(vals(21, 12), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(where(piece(21, 2)), home);
    // Longer than a whole move, so a tween left over from before the close would show as a changed
    // place.
    run(0.6f);
    EXPECT_EQ(where(piece(21, 2)), home) << "no move left running after the reset";
}

}  // namespace puzzles_test
