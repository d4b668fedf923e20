// The two-hand dial through real taps on view 24: btn1 turns the first hand, btn2 the second.
#include "puzzles/clock_two_sides.h"

#include <cmath>

#include "pieces_world.h"
#include "rooms/zoom_touch.h"

namespace puzzles_test {

using DialBoard = PiecesWorld;

TEST_F(DialBoard, StepsFourAndTwoSolveOnceTheClueIsSeen) {
    struct Case {
        int first, second;
        bool clue;
        bool solved;
        float first_angle;  // turned clockwise from twelve, in [0, 360)
    };
    // A tap on btn1 turns its hand 30 degrees: 4 taps give 120, and 16 give 480, which is 120
    // again after one full turn. Twelve taps come back to 0.
    const Case cases[] = {
        {4, 2, true, true, 120},   {16, 2, true, true, 120},  // past twelve once
        {4, 2, false, false, 120}, {3, 2, true, false, 90},  {12, 2, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " and " + std::to_string(c.second) +
                     (c.clue ? "" : ", no clue"));
        new_game();
        // Lines from an earlier row would otherwise satisfy or break the hint_false check below.
        log->lines.clear();
        start([&](lk::Node& root) {
            if (!c.clue) root.find("Bg1/zoom24")->get<Zoom_Touch>()->seen_true = "";
        });
        open_view(24);
        for (int i = 0; i < c.first; ++i)
            tap_and_wait(view(24) + "/btn1", 0.6f);
        for (int i = 0; i < c.second; ++i)
            tap_and_wait(view(24) + "/btn2", 0.6f);
        EXPECT_EQ(Global::code_arr[24], c.solved);
        auto& dial = comp<Clock_two_sides>(view(24));
        // The hand checks below apply to unsolved rows, where the dial must still accept moves.
        if (c.solved) continue;
        EXPECT_TRUE(dial.move);
        // Checked both ways: hint_false must appear without the clue, and must not appear for
        // merely wrong steps such as 3 and 2.
        EXPECT_EQ(logged(lk::LogLevel::error, "hint_false"), !c.clue);
        // Clockwise turns lower z, so 360 - z flips the sign and fmod folds full turns: z = -90
        // gives 450, then 90.
        EXPECT_NEAR(std::fmod(360 - at(view(24) + "/hand1").local_rotation().z, 360), c.first_angle, 0.01);
        EXPECT_NEAR(at(view(24) + "/hand2").local_rotation().z, -60, 0.01);
    }
}

TEST_F(DialBoard, NoSkipButtonBeforeTheClue) {
    start([](lk::Node& root) { root.find("Bg1/zoom24")->get<Zoom_Touch>()->seen_true = ""; });
    open_view(24);
    run(0.1f);
    EXPECT_FALSE(at("zoom_container/skip").active_self());
}

TEST_F(DialBoard, ClosingTheViewTurnsBothHandsBackToZero) {
    start();
    open_view(24);
    tap_and_wait(view(24) + "/btn1", 0.6f);
    // No wait after this tap, so the view is closed right behind it, unlike the settled first
    // hand.
    tap(view(24) + "/btn2");
    tap_and_wait("zoom_container/zoom_close", 0.6f);
    open_view(24);
    auto& dial = comp<Clock_two_sides>(view(24));
    // Step counts and drawn angles are checked separately, since resetting one alone would leave
    // the hands disagreeing with the count.
    EXPECT_EQ(dial.rot_val, 0);
    EXPECT_EQ(dial.rot_val2, 0);
    EXPECT_FLOAT_EQ(at(view(24) + "/hand1").local_rotation().z, 0);
    EXPECT_FLOAT_EQ(at(view(24) + "/hand2").local_rotation().z, 0);
}

}  // namespace puzzles_test
