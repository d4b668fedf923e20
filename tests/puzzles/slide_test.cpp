// Sliding tracks through real taps: view 22 has a goal players can reach, view 27 the stock goal.
#include "puzzles/move_puzzle1.h"

#include "pieces_world.h"

namespace puzzles_test {

using SlideBoard = PiecesWorld;

TEST_F(SlideBoard, ButtonOneSlidesItsLoopInOneFrameAndTheFailedCheckReopensInput) {
    start();
    open_view(22);
    auto& board = comp<move_puzzle1>(view(22));
    // Taken before the press, as the tiles that stand on these places change with it.
    const lk::Vec3 place8 = where(piece(22, 8)), place7 = where(piece(22, 7));
    tap(view(22) + "/btn1");
    // Tiles on 7, 8, 9, 12, 11, 10 each moved one place round the loop, in the frame of the press.
    EXPECT_EQ(vals(22, 12), (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9, 12, 7, 10, 11}));
    EXPECT_TRUE(board.press);
    EXPECT_FALSE(board.move);
    run(0.3f);
    EXPECT_FALSE(board.move) << "the check comes 0.5 s after the slide";
    // Brings the time since the press to 0.6 s, past the check at 0.5 s.
    run(0.3f);
    EXPECT_TRUE(board.move);
    EXPECT_FALSE(board.press);
    EXPECT_TRUE(Global::mouse_enabled);
    EXPECT_FALSE(Global::code_arr[22]);
    EXPECT_EQ(where(piece(22, 7)), place8);
    EXPECT_EQ(where(piece(22, 10)), place7);
}

TEST_F(SlideBoard, ASlideThatMeetsAnEmptyPlaceEndsThereAndStillReopensInput) {
    struct Case {
        std::vector<int> presses;
        std::vector<int> places;
    };
    // Track 2 runs 10, 13, 6, 14: tile 10 pushes into the empty place 13 and the slide ends.
    // Track 13 (13, 14, 15, 16) then pushes it on into 14; track 16 starts on the empty 16: nothing.
    const Case cases[] = {
        {{2}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 11, 12}},
        {{2, 13}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 11, 12}},
        {{16}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    // Each case gets a new game, since a slide starts from the places the one before it left.
    for (const Case& c : cases) {
        SCOPED_TRACE("btn" + std::to_string(c.presses.back()));
        new_game();
        start();
        open_view(22);
        auto& board = comp<move_puzzle1>(view(22));
        for (int b : c.presses) {
            tap(view(22) + "/btn" + std::to_string(b));
            // Holds for track 16 too: a press that moves no tile still closes input until its
            // check.
            EXPECT_FALSE(board.move);
            run(0.6f);
            EXPECT_TRUE(board.move) << "input re-opens after every slide";
        }
        EXPECT_EQ(vals(22, 12), c.places);
    }
}

TEST_F(SlideBoard, APressOnATileChangesNothingAndKeepsInputOpen) {
    start();
    open_view(22);
    tap(piece(22, 5));
    // Read straight after the tap with no time run, so input was not closed even for a moment.
    EXPECT_TRUE(comp<move_puzzle1>(view(22)).move);
    EXPECT_EQ(vals(22, 12), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST_F(SlideBoard, APressWhileASlideIsPendingIsIgnored) {
    start();
    open_view(22);
    tap(view(22) + "/btn1");
    tap(view(22) + "/btn1");
    run(0.6f);
    // One turn of the loop, not two: a second slide would have taken tile 7 on from 8 to 9.
    EXPECT_EQ(vals(22, 12), (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9, 12, 7, 10, 11}));
}

TEST_F(SlideBoard, TheScenesGoalIsSolvedAndInputStaysClosedUntilTheViewCloses) {
    start();
    open_view(22);
    for (int b : {2, 12, 2, 8, 14, 6, 3, 11, 6})
        tap_and_wait(view(22) + "/btn" + std::to_string(b), 0.6f);
    // The last press is kept out of the loop, whose 0.6 s wait would run past the moment to look
    // at. At 0.55 s the check has just solved the panel and the view has not closed yet, so input
    // must still be shut.
    tap(view(22) + "/btn5");
    run(0.55f);
    EXPECT_TRUE(Global::code_arr[22]);
    auto& board = comp<move_puzzle1>(view(22));
    EXPECT_FALSE(board.move);
    EXPECT_FALSE(Global::mouse_enabled);
    // By now the view has closed, and that is what gives input back after a solve.
    run(0.3f);
    EXPECT_FALSE(at(view(22)).active_self());
    EXPECT_TRUE(Global::mouse_enabled);
}

TEST_F(SlideBoard, ClosingTheViewMidSlidePutsEveryTileBack) {
    start();
    open_view(22);
    const lk::Vec3 home = where(piece(22, 7));
    // The view is closed straight after this press, while the slide's check is still pending. On
    // reopening, both the recorded places and the drawn position must be the opening ones.
    tap(view(22) + "/btn1");
    tap_and_wait("zoom_container/zoom_close", 0.7f);
    open_view(22);
    EXPECT_EQ(vals(22, 12), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(where(piece(22, 7)), home);
}

}  // namespace puzzles_test
