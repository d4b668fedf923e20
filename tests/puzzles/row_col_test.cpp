// The row/column shifter through real taps on view 23: pieces 1 to 5 start on holes 22, 23, 24, 25
// and 20 and belong on 6, 11, 21, 16 and 1.
#include "puzzles/move_row_col.h"

#include "pieces_world.h"

namespace puzzles_test {

using RowColBoard = PiecesWorld;

namespace {
// The values are the arrow buttons' own numbers, because a slide taps "btn" plus its direction: up
// is 3 and presses btn3.
enum Dir { left = 1, right, up, down };
struct Slide {
    int piece;
    Dir dir;
};
}  // namespace

TEST_F(RowColBoard, ArrowsShowOnlyTowardsAFreeNextHole) {
    start();
    open_view(23);
    tap_and_wait(piece(23, 5), 0.1f);
    // Piece 5 on hole 20 (right column, fourth row): 19 is free, 21 is in the next row, 15 is free,
    // 25 holds piece 4.
    EXPECT_TRUE(at(view(23) + "/arrow_mc").active_self());
    EXPECT_TRUE(at(view(23) + "/arrow_mc/btn1").active_self());
    EXPECT_FALSE(at(view(23) + "/arrow_mc/btn2").active_self());
    EXPECT_TRUE(at(view(23) + "/arrow_mc/btn3").active_self());
    EXPECT_FALSE(at(view(23) + "/arrow_mc/btn4").active_self());
    EXPECT_EQ(where(view(23) + "/arrow_mc"), where(piece(23, 5)));
}

TEST_F(RowColBoard, SlidesRunToTheEdgeOrTheNextPiece) {
    struct Case {
        const char* what;
        std::vector<Slide> slides;
        int piece;
        int hole;
    };
    // Rows are five holes wide, so left takes 1 off the hole number and up takes 5. Piece 1 going
    // up passes 17, 12 and 7 to reach 2. Piece 3 then goes up from 24 to 4 and left to 3, where it
    // stops because piece 1 holds 2.
    const Case cases[] = {
        {"left to the row's first hole", {{1, left}}, 1, 21},
        {"up to the top row", {{1, up}}, 1, 2},
        {"stopped in front of a piece", {{1, up}, {3, up}, {3, left}}, 3, 3},
        {"up the right column", {{5, up}}, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_game();
        start();
        open_view(23);
        for (const Slide& s : c.slides) {
            tap_and_wait(piece(23, s.piece), 0.1f);
            tap_and_wait(view(23) + "/arrow_mc/btn" + std::to_string(s.dir), 0.6f);
        }
        // A slide has to leave three things in step: the piece's record, the hole's record and the
        // place where the piece is drawn.
        EXPECT_EQ(record(piece(23, c.piece)).pos, c.hole);
        EXPECT_EQ(record(view(23) + "/h" + std::to_string(c.hole)).id, std::to_string(c.piece));
        EXPECT_EQ(where(piece(23, c.piece)), where(view(23) + "/h" + std::to_string(c.hole)));
    }
}

TEST_F(RowColBoard, OnlyEachPieceOnItsOwnTargetSolves) {
    start();
    open_view(23);
    // The target holes, pieces 1 and 2 swapped, is not a solution.
    const int swapped[] = {0, 11, 6, 21, 16, 1};
    // Only the pos records are written and no piece is moved, so check_fun is called directly.
    // Index 0 of swapped is filler that lets k be the piece number.
    for (int k = 1; k <= 5; ++k)
        record(piece(23, k)).pos = swapped[k];
    comp<Move_Row_Col>(view(23)).check_fun();
    EXPECT_FALSE(Global::code_arr[23]);
    EXPECT_TRUE(comp<Move_Row_Col>(view(23)).move);

    // The order matters because pieces stop one another: piece 2 going down halts on 15 while
    // piece 5 is still on 20, and piece 1 going up halts on 6 once piece 5 has reached 1.
    const std::vector<Slide> solution = {{1, left}, {2, up}, {2, right}, {2, down}, {5, left}, {4, up},
                                         {5, up},   {1, up}, {2, left},  {3, left}, {4, left}};
    for (int k = 1; k <= 5; ++k)
        record(piece(23, k)).pos = puzzles::row_col::b_pos_arr[static_cast<std::size_t>(k)];
    for (const Slide& s : solution) {
        tap_and_wait(piece(23, s.piece), 0.1f);
        tap_and_wait(view(23) + "/arrow_mc/btn" + std::to_string(s.dir), 0.6f);
    }
    EXPECT_TRUE(Global::code_arr[23]);
}

TEST_F(RowColBoard, ClosingTheViewPutsThePiecesOnTheirStartHoles) {
    start();
    open_view(23);
    tap_and_wait(piece(23, 1), 0.1f);
    tap(view(23) + "/arrow_mc/btn3");
    tap_and_wait("zoom_container/zoom_close", 0.7f);
    open_view(23);
    for (int k = 1; k <= 5; ++k) {
        const int hole = puzzles::row_col::b_pos_arr[static_cast<std::size_t>(k)];
        EXPECT_EQ(record(piece(23, k)).pos, hole);
        EXPECT_EQ(record(view(23) + "/h" + std::to_string(hole)).id, std::to_string(k));
        EXPECT_EQ(where(piece(23, k)), where(view(23) + "/h" + std::to_string(hole)));
    }
    // Hole 2 is where piece 1's slide up from 22 would end, so it must not keep a claim to the
    // piece after the reset.
    EXPECT_EQ(record(view(23) + "/h2").id, "empty");
}

}  // namespace puzzles_test
