// A check or another step a move schedules acts only on that move: a popup that resets the panel in
// between voids it, and a popup over a panel that keeps its state makes it wait for the panel. Every
// board and lock kind, on both fixtures (an "Exit" popup opened by the back key).
#include <functional>
#include <string>
#include <vector>

#include "items/property.h"
#include "puzzle_world.h"
#include "puzzles/find_same.h"
#include "puzzles/move_puzzle1.h"
#include "puzzles/move_row_col.h"
#include "puzzles/swap_all_in_one.h"
#include "puzzles/swap_move.h"
#include "puzzles/swap_move1.h"

namespace puzzles_test {

namespace {
std::string view(int zoom) {
    return "zoom_container/zoom" + std::to_string(zoom);
}
// Takes the root because the hooks handed to start() get only that. Both the view and its
// component must exist, as neither pointer is checked.
template <class T>
T& panel(lk::Node& root, int zoom) {
    return *root.find(view(zoom))->get<T>();
}
}  // namespace

struct Steps : PuzzleWorld {
    // The key is acted on in the frame run here, so one call opens the popup and the next one
    // closes it.
    void back_key() {
        world->input().back_key();
        frame();
    }
    bool exit_shown() { return at("Exit").active_self(); }
};

// Each board's answer is made its starting layout, so a check that counted the board the reset left
// would find it solved.
TEST_F(Steps, AMoveCheckNeverJudgesTheBoardAPopupResetAndInputComesBack) {
    // answer_is_start edits the panel through start(), and input_open tells whether the panel
    // takes presses again. The flags that show this differ from kind to kind, hence a function for
    // each case.
    struct Case {
        const char* what;
        const char* scene;
        int zoom;
        std::function<void(lk::Node&)> answer_is_start;
        std::vector<std::string> taps;  // the move, below the view
        std::function<bool(Steps&)> input_open;
    };
    auto sliding = [](Steps& w) { return w.comp<Swap_All_in_One>(view(21)).move && Global::mouse_enabled; };
    const Case cases[] = {
        {"sliding board",
         "panels.json",
         21,
         [](lk::Node& r) { panel<Swap_All_in_One>(r, 21).answer = "1,2,3,4,5,6,7,8,9"; },
         {"b8"},
         sliding},
        {"free trade",
         "panels.json",
         22,
         [](lk::Node& r) { panel<Swap_All_in_One>(r, 22).answer = "1,2,3,4"; },
         {"b1", "b2"},
         [](Steps& w) { return w.comp<Swap_All_in_One>(view(22)).move && Global::mouse_enabled; }},
        {"tokens and holes",
         "panels.json",
         23,
         [](lk::Node& r) { panel<Swap_All_in_One>(r, 23).answer = "1,2,3,"; },
         {"b3", "b4"},
         [](Steps& w) { return w.comp<Swap_All_in_One>(view(23)).move && Global::mouse_enabled; }},
        {"swap-and-move",
         "pieces.json",
         21,
         [](lk::Node& r) {
             auto& b = panel<Swap_Move>(r, 21);
             for (int i = 0; i < 12; ++i)
                 b.ans_arr[static_cast<std::size_t>(i)] = i + 1;
         },
         {"b2", "b1"},
         [](Steps& w) { return w.comp<Swap_Move>(view(21)).move; }},
        {"sliding tracks",
         "pieces.json",
         22,
         [](lk::Node& r) {
             auto& b = panel<move_puzzle1>(r, 22);
             for (int i = 0; i < 12; ++i)
                 b.ans_arr[static_cast<std::size_t>(i)] = i + 1;
         },
         {"btn1"},
         [](Steps& w) {
             auto& b = w.comp<move_puzzle1>(view(22));
             return b.move && !b.press && Global::mouse_enabled;
         }},
        {"row/column shifter",
         "pieces.json",
         23,
         [](lk::Node& r) {
             // Each piece's target becomes the hole it starts on, so piece 1 belongs on 22 and the
             // reset board counts as solved.
             auto& b = panel<Move_Row_Col>(r, 23);
             for (std::size_t k = 0; k < b.ans_pos_arr.size(); ++k)
                 b.ans_pos_arr[k] = puzzles::row_col::b_pos_arr[k];
         },
         {"b1", "arrow_mc/btn3"},
         [](Steps& w) { return w.comp<Move_Row_Col>(view(23)).move; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_game();
        scene = c.scene;
        start(c.answer_is_start);
        open_view(c.zoom);
        // No time is run between the last tap and the back key, so the move's check is still
        // pending when the popup opens.
        for (const auto& t : c.taps)
            tap(view(c.zoom) + "/" + t);
        back_key();
        ASSERT_TRUE(exit_shown());
        back_key();
        ASSERT_FALSE(exit_shown());
        // Long enough for the voided check to have come due; the sliding tracks, for one, check
        // 0.5 s after a slide.
        run(1.5f);
        EXPECT_FALSE(Global::code_arr[c.zoom]) << "solved by a check of a board that is gone";
        EXPECT_TRUE(at(view(c.zoom)).active_in_hierarchy());
        // A failed check is what normally opens input again. With the check voided the reset has
        // to do it, or the panel would stay dead.
        EXPECT_TRUE(c.input_open(*this)) << "input stays closed after the voided check";
    }
}

TEST_F(Steps, AResetOfTheStepBoardIsNotUndoneByTheWalkBeforeIt) {
    scene = "pieces.json";
    // The count is set before any tile is pressed, so the first slot of the walk gets a step of
    // zero.
    start([](lk::Node& r) { r.find(view(26) + "/b1")->get<Property>()->pro = 0; });
    open_view(26);
    for (int i = 1; i <= 6; ++i)
        tap(view(26) + "/b" + std::to_string(i));
    // The zero count sends the board home 0.2 s from now; the popup does so first.
    back_key();
    back_key();
    tap(view(26) + "/b3");
    // Runs past the 0.2 s at which the old walk would have sent the board home, so a leftover step
    // would show by now. A free tile has row 0 and temp counts the tiles placed, so both must
    // still be 1.
    run(0.5f);
    EXPECT_EQ(comp<Property>(view(26) + "/b3").row, 1) << "the tile placed after the reset was sent back";
    EXPECT_EQ(comp<Swap_Move1>(view(26)).temp, 1);
}

// The exception to the rule that a popup's reset voids what was scheduled: once the ball has
// reached the winning hole, the solve must survive the popup.
TEST_F(Steps, AWalkThatWonIsNotLostToAPopupBeforeItsCheck) {
    scene = "pieces.json";
    // Added up from 0, the counts take the ball to 3, 5, 9, 8, 10 and finally 11, the winning
    // hole.
    const int winning[6] = {3, 2, 4, -1, 2, 1};
    start([&](lk::Node& r) {
        for (int i = 1; i <= 6; ++i)
            r.find(view(26) + "/b" + std::to_string(i))->get<Property>()->pro = winning[i - 1];
    });
    open_view(26);
    for (int i = 1; i <= 6; ++i)
        tap(view(26) + "/b" + std::to_string(i));
    lk::Node& glow = at(view(26) + "/bg/result/glow");
    // Steps single frames to stop at the first one where pos is 11 and the glow is off, since a
    // longer run could let the check pass before the popup opens. The limit is 600 frames, and the
    // assertion below reports a walk that did not get there.
    for (int f = 0; f < 60 * 10 && (glow.active_self() || comp<Swap_Move1>(view(26)).pos != 11); ++f)
        frame();
    ASSERT_EQ(comp<Swap_Move1>(view(26)).pos, 11);
    back_key();
    back_key();
    run(1.0f);
    EXPECT_TRUE(Global::code_arr[26]);
}

TEST_F(Steps, AComparisonOfPairsNeverJudgesTheNextTry) {
    scene = "pieces.json";
    start();
    open_view(25);
    tap(view(25) + "/b1");  // sun
    tap(view(25) + "/b2");  // moon: compared 1 s from now
    back_key();
    back_key();
    tap(view(25) + "/b3");
    tap(view(25) + "/b5");
    run(0.95f);  // past the first try's comparison, before the second's
    auto& pairs = comp<FindSame>(view(25));
    // The first try's comparison would have found b3 and b5 selected and judged them early. That
    // mclip1 still holds b3 and input is still closed shows that the second try is waiting for its
    // own comparison.
    EXPECT_EQ(pairs.mclip1.get(), &at(view(25) + "/b3")) << "the second try was judged before its turn ended";
    EXPECT_FALSE(pairs.move);
}

TEST_F(Steps, ADialCheckIsNotMadeOfTheHandsAPopupTurnedBack) {
    scene = "pieces.json";
    start();
    open_view(24);
    tap(view(24) + "/btn1");
    back_key();
    back_key();
    run(1.0f);
    // The check logs the hands it judges. btn1 had turned one away from zero, so a line with two
    // zeros could only come from a check made after the popup turned it back.
    EXPECT_FALSE(logged(lk::LogLevel::debug, "ans...0...0"));
}

TEST_F(Steps, ALockCheckDueUnderAPopupWaitsForTheLockAndThenOpensIt) {
    start();
    open_view(11);  // symbols, answer 2,0,1
    // Two presses on b1 and one on b3, with b2 left at 0, give 2,0,1. The pauses let each press
    // finish, while the last one is followed at once by the popup so that its check falls due
    // underneath.
    tap(view(11) + "/b1");
    run(0.3f);
    tap(view(11) + "/b1");
    run(0.3f);
    tap(view(11) + "/b3");
    back_key();
    run(1.0f);
    EXPECT_FALSE(Global::code_arr[11]) << "the lock was judged while the popup hid it";
    EXPECT_FALSE(at("Bg1").active_self()) << "the room showed under the popup";
    back_key();
    // The same wait as under the popup, but now the panel is showing: the held check runs, the
    // view closes and the room comes back.
    run(1.0f);
    EXPECT_TRUE(Global::code_arr[11]);
    EXPECT_TRUE(at("Bg1").active_self());
    EXPECT_FALSE(at(view(11)).active_self());
}

TEST_F(Steps, APaidSkipUnderAPopupSolvesThePanelOnceItShowsAgain) {
    struct Case {
        const char* scene;
        int zoom;
    };
    const Case cases[] = {{"panels.json", 11}, {"panels.json", 21}, {"panels.json", 22}, {"panels.json", 23},
                          {"pieces.json", 21}, {"pieces.json", 22}, {"pieces.json", 23}, {"pieces.json", 24},
                          {"pieces.json", 25}, {"pieces.json", 26}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " view " + std::to_string(c.zoom));
        new_game();
        scene = c.scene;
        start();
        // Exactly the price of one skip, set anew for each case because every case starts a new
        // game.
        Global::Coins = Global::Skip_need_coins;
        open_view(c.zoom);
        run(0.1f);
        ASSERT_TRUE(at("zoom_container/skip").active_self());
        tap("zoom_container/skip");
        // Opened straight after the skip, before its check has run, so the solve has to wait for
        // the panel.
        back_key();
        run(1.0f);
        // The popup must still be up after the wait; otherwise the checks below would say nothing
        // about a solve held back by it.
        EXPECT_TRUE(exit_shown());
        EXPECT_FALSE(at("Bg1").active_self()) << "the solved panel closed under the popup";
        back_key();
        run(1.0f);
        EXPECT_TRUE(Global::code_arr[c.zoom]);
        EXPECT_TRUE(at("Bg1").active_self());
        EXPECT_FALSE(at(view(c.zoom)).active_self());
        // Solving closes input until the view is gone, so a solve delayed by the popup must still
        // hand input back at the end.
        EXPECT_TRUE(Global::mouse_enabled);
    }
}

}  // namespace puzzles_test
