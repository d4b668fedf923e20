// The general swap board through real taps on the panels fixture: view 21 is a sliding board on a
// 3 x 3 grid (hole b9), view 22 free trade along a row of four (b4 counts anywhere), view 23 tokens
// b1..b3 and holes b4, b5 along a row of five.
#include <cmath>
#include <vector>

#include "items/property.h"
#include "platform/render/visuals.h"
#include "platform/scene/content_check.h"
#include "platform/tween/ease.h"
#include "platform/tween/tweens.h"
#include "puzzle_world.h"
#include "puzzles/swap_all_in_one.h"

namespace puzzles_test {

// View N lives at zoom_container/zoomN with its pieces as the children b1, b2 and so on, so the
// helpers take a view number and, where needed, a piece number counted from 1. They look nodes up
// afresh on each call and keep no pointers, so they still work after new_game() and another
// start().
struct Boards : PuzzleWorld {
    Swap_All_in_One& board(int zoom) {
        return comp<Swap_All_in_One>("zoom_container/zoom" + std::to_string(zoom));
    }
    std::string piece(int zoom, int k) {
        return "zoom_container/zoom" + std::to_string(zoom) + "/b" + std::to_string(k);
    }
    // The result is read by piece, not by slot: entry k - 1 is the slot where piece k stands. {1,
    // 2, 3, 4, 5, 9, 7, 8, 6} therefore means that b6 is in slot 9 and b9 in slot 6.
    std::vector<int> slots(int zoom) {
        std::vector<int> out;
        for (int k = 1; k <= board(zoom).piece_count(); ++k)
            out.push_back(board(zoom).slot_of(k));
        return out;
    }
    // Where slot k is: piece k's place when the panel was first shown.
    lk::Vec3 slot_place(int zoom, int k) { return comp<Property>(piece(zoom, k)).position; }
    // Calls start() itself, so a test that uses it must not call start() as well. The edit runs on
    // the scene root before any view is opened. Neither lookup is checked for null, so the view
    // must exist and carry a board.
    void edit_board(int zoom, std::function<void(Swap_All_in_One&)> fn) {
        start([=](lk::Node& root) {
            fn(*root.find("zoom_container/zoom" + std::to_string(zoom))->get<Swap_All_in_One>());
        });
    }
};

TEST_F(Boards, SlidingBoardMovesIntoTheHoleOnlyFromANeighbour) {
    start();
    open_view(21);
    tap_and_wait(piece(21, 1), 0.3f);  // slot 1 is not next to the hole in slot 9
    EXPECT_EQ(plays("sounds/wrong_clk_snd.wav"), 1);
    EXPECT_EQ(slots(21), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(board(21).move) << "input is back after the refusal";
    tap_and_wait(piece(21, 9), 0.3f);  // the hole itself
    EXPECT_EQ(plays("sounds/clk_snd.wav"), 1);

    tap_and_wait(piece(21, 6), 0.5f);
    EXPECT_EQ(slots(21), (std::vector<int>{1, 2, 3, 4, 5, 9, 7, 8, 6}));
    EXPECT_EQ(at(piece(21, 6)).local_position(), slot_place(21, 9));
    EXPECT_EQ(at(piece(21, 9)).local_position(), slot_place(21, 6));
    EXPECT_FALSE(Global::code_arr[21]);
    // The hole now stands in slot 6, next to slot 5, so b5 goes to slot 6 and the hole to slot 5.
    // That completes view 21's answer: b5 in 6, b6 in 9 and the others at home.
    tap_and_wait(piece(21, 5), 0.5f);
    EXPECT_TRUE(Global::code_arr[21]);
    EXPECT_EQ(board(21).right_count(), 8) << "the hole is not compared";
}

TEST_F(Boards, ASlidingGridIsSolvedWithPiecesOneToEightHomeWhereverTheHoleIs) {
    // This answer is the arrangement the board opens with, so the test has to leave it and come
    // back. The first tap puts b8 in slot 9 and the hole in slot 8, with b1 to b7 still right; the
    // second tap on b8 undoes that and solves the board.
    edit_board(21, [](Swap_All_in_One& b) { b.answer = "1,2,3,4,5,6,7,8,9"; });
    open_view(21);
    tap_and_wait(piece(21, 8), 0.5f);
    EXPECT_FALSE(Global::code_arr[21]);
    EXPECT_EQ(board(21).right_count(), 7);
    tap_and_wait(piece(21, 8), 0.5f);
    EXPECT_TRUE(Global::code_arr[21]);
}

TEST_F(Boards, FreeTradeNeedsNeighboursAndKeepsASelectionPressedAgain) {
    start();
    open_view(22);
    tap_and_wait(piece(22, 1), 0.1f);
    tap_and_wait(piece(22, 1), 0.1f);
    EXPECT_EQ(board(22).mclip1.get(), &at(piece(22, 1))) << "pressed again, it stays selected";
    tap_and_wait(piece(22, 3), 0.5f);  // slot 3 is not next to slot 1
    EXPECT_EQ(plays("sounds/wrong_clk_snd.wav"), 1);
    EXPECT_EQ(board(22).mclip1.get(), nullptr);
    EXPECT_EQ(slots(22), (std::vector<int>{1, 2, 3, 4}));
    // The refusal dropped the selection, so b1 must be picked again before b2 can trade with it. A
    // second tap on the selected piece, by contrast, left it selected.
    tap_and_wait(piece(22, 1), 0.1f);
    tap_and_wait(piece(22, 2), 0.5f);
    EXPECT_EQ(slots(22), (std::vector<int>{2, 1, 3, 4}));
    EXPECT_EQ(at(piece(22, 1)).local_position(), slot_place(22, 2));
}

TEST_F(Boards, WithoutTheTableAnyPieceReachesAnyPlace) {
    struct Case {
        int zoom;
        int first, second;  // taps
        std::vector<int> slots_after;
    };
    // A second tap of 0 means there is none: on the sliding board the hole is the standing
    // partner, so one tap on b1 sends it straight from slot 1 to slot 9. Free trade needs both
    // taps, and b1 and b4 change places although they stand at opposite ends of the row.
    for (const Case& c : {Case{22, 1, 4, {4, 2, 3, 1}}, Case{21, 1, 0, {9, 2, 3, 4, 5, 6, 7, 8, 1}}}) {
        SCOPED_TRACE(c.zoom);
        new_game();
        edit_board(c.zoom, [](Swap_All_in_One& b) { b.path_available = false; });
        open_view(c.zoom);
        tap_and_wait(piece(c.zoom, c.first), 0.1f);
        if (c.second) tap_and_wait(piece(c.zoom, c.second), 0.1f);
        run(0.5f);
        EXPECT_EQ(slots(c.zoom), c.slots_after);
        EXPECT_EQ(plays("sounds/wrong_clk_snd.wav"), 0);
    }
}

TEST_F(Boards, GroupsNoPiecesAndCheckValueOnlyDecideWhatCountsAsRight) {
    struct Case {
        const char* what;
        const char* answer;
        std::vector<std::string> ids;  // b1..b4
        int check_value_only;
        bool solved;  // after trading b2 with b3
    };
    // Each case ends with slots {1, 3, 2, 4}, and the answer gives the wanted slot of each piece
    // in turn. With "1,2,3,1" b2 and b3 stand in each other's slots, which only the shared id "g"
    // makes right. With "1,3,2,1" both are right and b4, in slot 4 instead of 1, decides: it
    // passes when marked "no" or when only the first 3 pieces are judged.
    const Case cases[] = {
        {"a group stands in for each other", "1,2,3,1", {"", "g", "g", "no"}, 0, true},
        {"the same without the group", "1,2,3,1", {"", "", "", "no"}, 0, false},
        {"'no' counts wherever it stands", "1,3,2,1", {"", "", "", "no"}, 0, true},
        {"without 'no' it must stand right", "1,3,2,1", {"", "", "", ""}, 0, false},
        {"check_value_only judges the first pieces only", "1,3,2,1", {"", "", "", ""}, 3, true},
        {"id 0 is no group", "1,2,3,4", {"", "0", "0", ""}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_game();
        start([&](lk::Node& root) {
            lk::Node* view = root.find("zoom_container/zoom22");
            auto* b = view->get<Swap_All_in_One>();
            b->answer = c.answer;
            b->check_value_only = c.check_value_only;
            for (int k = 1; k <= 4; ++k) {
                lk::Node* p = view->find_child("b" + std::to_string(k));
                Property* rec = p->get<Property>();
                if (!rec) rec = &p->add<Property>();
                // Written even when the string is empty, so that b4 loses the mark the scene gives
                // it in the cases that want it judged by its place.
                rec->id = c.ids[static_cast<std::size_t>(k - 1)];
            }
        });
        open_view(22);
        tap_and_wait(piece(22, 2), 0.1f);
        tap_and_wait(piece(22, 3), 0.5f);
        EXPECT_EQ(Global::code_arr[22], c.solved);
    }
}

TEST_F(Boards, TheGlowShowsRightPiecesOnceTheClueIsSeenOrTheBoardNeedsNone) {
    struct Case {
        const char* seen_true;
        bool self_puzzle;
        bool glow;
    };
    // Either condition is enough for the glow: the hotspot's seen_true naming the view, or
    // self_puzzle on the board. With neither, b2 stays dark although it stands in its right slot.
    for (const Case& c : {Case{"22", false, true}, Case{"", false, false}, Case{"", true, true}}) {
        SCOPED_TRACE(std::string(c.seen_true) + (c.self_puzzle ? " self" : ""));
        new_game();
        start([&](lk::Node& root) {
            root.find("Bg1/zoom22")->get<Zoom_Touch>()->seen_true = c.seen_true;
            root.find("zoom_container/zoom22")->get<Swap_All_in_One>()->self_puzzle = c.self_puzzle;
        });
        open_view(22);
        tap_and_wait(piece(22, 2), 0.1f);
        tap_and_wait(piece(22, 3), 0.5f);  // b2 now stands in its answer slot 3, b3 in 2 (not its 1)
        EXPECT_EQ(at(piece(22, 2) + "/glow").active_self(), c.glow);
        EXPECT_FALSE(at(piece(22, 3) + "/glow").active_self());
        EXPECT_FALSE(at(piece(22, 1) + "/glow").active_self());
        EXPECT_FALSE(at(piece(22, 4) + "/glow").active_self()) << "'no' counts without a glow";
        // b1 and b3 are still in wrong slots, so the board must not count as solved, and the check
        // has to give input back for the next trade.
        EXPECT_EQ(Global::code_arr[22], false);
        EXPECT_TRUE(Global::mouse_enabled);
    }
}

TEST_F(Boards, ATokenWalksStepByStepAndStaysSelected) {
    start();
    open_view(23);
    tap_and_wait(piece(23, 4), 0.1f);  // a hole with no token selected: nothing
    EXPECT_EQ(board(23).mclip1.get(), nullptr);
    tap_and_wait(piece(23, 3), 0.1f);
    tap_and_wait(piece(23, 5), 0.3f);  // not next to slot 3
    EXPECT_EQ(plays("sounds/wrong_clk_snd.wav"), 1);
    // A refused step keeps the token selected, unlike a refused free trade, which clears the
    // selection. The next tap can therefore go straight to the hole b4.
    EXPECT_EQ(board(23).mclip1.get(), &at(piece(23, 3)));
    tap_and_wait(piece(23, 4), 0.5f);
    EXPECT_EQ(slots(23), (std::vector<int>{1, 2, 4, 3, 5}));
    EXPECT_EQ(board(23).mclip1.get(), &at(piece(23, 3)));
    EXPECT_TRUE(board(23).scale_Sequence.is_playing()) << "the moved token keeps pulsing";
    tap_and_wait(piece(23, 5), 0.5f);  // no new selection needed
    // b3 went from slot 3 to 4 and then to 5, trading places with one hole at a time: b4 was left
    // in slot 3 and b5 in slot 4. Only the tokens' final slots 1, 2 and 5 were aimed at.
    EXPECT_EQ(slots(23), (std::vector<int>{1, 2, 5, 3, 4}));
    EXPECT_TRUE(Global::code_arr[23]);
}

TEST_F(Boards, MovesTakeTheirDurationAndEaseAndLeaveAFadingTrail) {
    edit_board(21, [](Swap_All_in_One& b) {
        b._moveDuration = 1.0f;
        b._moveEffect = "InQuad";
    });
    open_view(21);
    lk::Node& b6 = at(piece(21, 6));
    const lk::Vec3 from = slot_place(21, 6), to = slot_place(21, 9);
    tap(piece(21, 6));
    run(0.5f);
    const float t = 0.5f + 2.0f / 60;  // the frames of the press and the release moved it too
    // The move lasts 1 s, so elapsed time is also the progress. At t = 0.533 InQuad gives 0.533
    // squared, about 0.28, so b6 has covered little more than a quarter of the way; a linear move
    // would be past half. Slots 6 and 9 share a column, which is why y alone is compared.
    const float expected_y = from.y + (to.y - from.y) * lk::evaluate(lk::Ease::InQuad, t);
    EXPECT_NEAR(b6.local_position().y, expected_y, 1.0f);
    // The trail copies are children of the view, next to the pieces, and are told apart by their
    // name. Those already waiting to be destroyed are left out, as they may stay in the list until
    // they are removed.
    int trails = 0;
    for (auto& child : at("zoom_container/zoom21").children())
        if (child->name() == "Trail" && !child->destroy_pending()) {
            ++trails;
            auto* s = child->get<lk::Sprite>();
            ASSERT_NE(s, nullptr);
            EXPECT_LE(s->alpha(), 0.5f);
        }
    EXPECT_GT(trails, 0);
    EXPECT_FALSE(board(21).move);
    run(0.6f);  // the check comes 0.1 s after the move ends
    // About 1.13 s have passed since the tap, beyond the 1 s move and the 0.1 s before the check,
    // so the board's own gate must be open again. At 0.53 s it was still closed.
    EXPECT_TRUE(board(21).move);
    EXPECT_EQ(b6.local_position(), to);
    run(0.6f);
    for (auto& child : at("zoom_container/zoom21").children())
        EXPECT_NE(child->name(), "Trail") << "every trail copy is gone after half the move";
}

TEST_F(Boards, PiecesTurnAFullTurnWhileTheyMoveWithRotation) {
    start();  // view 22 moves with rotation
    open_view(22);
    tap_and_wait(piece(22, 1), 0.1f);
    tap(piece(22, 2));
    // The two frames of the tap count towards the move, so they are taken off to look at exactly
    // 0.15 s, where the piece should be half round. The absolute value accepts a turn in either
    // direction.
    run(0.15f - 2.0f / 60);
    EXPECT_NEAR(std::fabs(at(piece(22, 1)).local_rotation().z), 180, 6);
    run(0.4f);
    // Adding 360 before the remainder maps -360, 0 and 360 all to 0, so the check holds however
    // the finished turn is stored.
    EXPECT_NEAR(std::fmod(at(piece(22, 1)).local_rotation().z + 360, 360), 0, 0.01f);
}

TEST_F(Boards, ASolvedBoardDoesNotSolveAgainButStillMoves) {
    start();
    open_view(21);
    // Marks the puzzle as solved before any move, so the two slides below reach the answer
    // arrangement on a board that has already been solved.
    Global::code_arr.set(21);
    tap_and_wait(piece(21, 6), 0.5f);
    tap_and_wait(piece(21, 5), 0.5f);
    EXPECT_EQ(board(21).right_count(), 8);
    // One second is enough for a freshly solved view to close, as the skip test below relies on. A
    // view still shown after it proves that the solution did not run again.
    run(1.0f);
    EXPECT_TRUE(at("zoom_container/zoom21").active_self()) << "no open_fun";
    EXPECT_EQ(plays("sounds/Dooropen_snd.wav"), 0);
    tap_and_wait(piece(21, 5), 0.5f);
    EXPECT_EQ(board(21).slot_of(5), 5);
}

TEST_F(Boards, SkipNeedsTheCoinsAndTheClueRequirement) {
    struct Case {
        const char* what;
        int coins;
        const char* seen_true;
        bool self_puzzle;
        const char* need_conditions;
        bool skip_shown;
        bool solved;
    };
    // "no clue, needs none" also carries the unmet condition obj3 and is still solved, so
    // self_puzzle lifts both requirements. With the clue seen but self_puzzle off, the same
    // condition hides the button and prevents the solution.
    const Case cases[] = {
        {"exactly enough", 10, "21", false, "", true, true},
        {"one coin short", 9, "21", false, "", true, false},
        {"no clue", 10, "", false, "", false, false},
        {"no clue, needs none", 10, "", true, "obj3", true, true},
        {"condition unmet", 10, "21", false, "obj3", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_game();
        start([&](lk::Node& root) {
            root.find("Bg1/zoom21")->get<Zoom_Touch>()->seen_true = c.seen_true;
            auto* b = root.find("zoom_container/zoom21")->get<Swap_All_in_One>();
            b->self_puzzle = c.self_puzzle;
            b->need_conditions = c.need_conditions;
        });
        open_view(21);
        EXPECT_EQ(at("zoom_container/skip").active_self(), c.skip_shown);
        Global::Coins = c.coins;
        // The button's own animation is beside the point; the press is what the board sees.
        at("zoom_container/skip").set_active(true);
        tap_and_wait("zoom_container/skip", 0.2f);
        EXPECT_EQ(Global::code_arr[21], c.solved);
        // A skip costs 10 coins, so 10 become 0 while 9 stay 9. The price is taken according to
        // the coins alone, also in the two cases where the board then stays unsolved.
        EXPECT_EQ(Global::Coins, c.coins >= 10 ? c.coins - 10 : c.coins) << "a paid skip is never returned";
        run(1.0f);
        EXPECT_TRUE(Global::mouse_enabled);
        EXPECT_EQ(at("zoom_container/zoom21").active_self(), !c.solved);
    }
}

TEST_F(Boards, TheSkipButtonIsIgnoredWhileAPieceMoves) {
    start();  // tokens leave the game's input open during a move; the board's own gate is closed
    open_view(23);
    Global::Coins = 10;
    // The button has to be on screen, or the ignored press below would prove nothing about the
    // board's gate.
    ASSERT_TRUE(at("zoom_container/skip").active_self());
    tap_and_wait(piece(23, 3), 0.1f);
    tap(piece(23, 4));
    tap_and_wait("zoom_container/skip", 0.5f);
    EXPECT_EQ(Global::Coins, 10);
    EXPECT_FALSE(board(23).skip_val);
    EXPECT_FALSE(Global::code_arr[23]);
    // The finished move left slots {1, 2, 4, 3, 5}, which is not the answer, so the solved state
    // expected below can only come from the paid skip.
    tap_and_wait("zoom_container/skip", 0.5f);  // once the move is done, it pays
    EXPECT_EQ(Global::Coins, 0);
    EXPECT_TRUE(Global::code_arr[23]);
}

TEST_F(Boards, TheBoardKeepsItsStateUnderAContainerOrTheBookAndResetsWhenClosed) {
    for (bool* over : {&Global::inner_open, &Global::book_open}) {
        SCOPED_TRACE(over == &Global::inner_open ? "container" : "book");
        new_game();
        start();
        open_view(21);
        tap_and_wait(piece(21, 6), 0.5f);
        *over = true;
        // The flag is up before the view is hidden, and that is what makes this a pause: b6 is
        // still in slot 9 when the view returns. The close button further down hides the same view
        // with both flags down, and then the pieces go home.
        at("zoom_container/zoom21").set_active(false);
        run(0.1f);
        *over = false;
        at("zoom_container/zoom21").set_active(true);
        run(0.1f);
        EXPECT_EQ(board(21).slot_of(6), 9);
        EXPECT_EQ(at(piece(21, 6)).local_position(), slot_place(21, 9));
        tap_and_wait("zoom_container/zoom_close");
        EXPECT_EQ(slots(21), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_EQ(at(piece(21, 6)).local_position(), slot_place(21, 6));
        EXPECT_EQ(board(21).mclip2.get(), &at(piece(21, 9))) << "the hole stays the hole";
        open_view(21);
        tap_and_wait(piece(21, 6), 0.5f);
        EXPECT_EQ(board(21).slot_of(6), 9);
    }
}

TEST_F(Boards, ClosingMidMoveLeavesAFreshBoard) {
    start();  // tokens keep the game's input open while they move
    open_view(23);
    tap_and_wait(piece(23, 3), 0.1f);
    tap(piece(23, 4));
    run(0.1f);
    // The close lands 0.1 s into the move. The 0.6 s wait is longer than the move had left, so a
    // tween that survived the reset would have carried b3 or b4 away from its slot by the time the
    // places are compared.
    tap_and_wait("zoom_container/zoom_close", 0.6f);
    EXPECT_EQ(slots(23), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(at(piece(23, 3)).local_position(), slot_place(23, 3));
    EXPECT_EQ(at(piece(23, 4)).local_position(), slot_place(23, 4));
    open_view(23);
    EXPECT_TRUE(board(23).move);
    EXPECT_EQ(board(23).mclip1.get(), nullptr);
    tap_and_wait(piece(23, 3), 0.1f);
    tap_and_wait(piece(23, 4), 0.5f);
    EXPECT_EQ(slots(23), (std::vector<int>{1, 2, 4, 3, 5}));
}

// Each faulty board goes through two routes: the content check reads the scene text and reports a
// path and a reason, then the same text is loaded and run for a frame. Both must give the
// identical reason, so a change to the wording has to reach both.
TEST(BoardContent, FaultsAreFoundByCheckAndLoggedWhereTheBoardStarts) {
    struct Case {
        const char* what;
        std::string fields;
        int pieces;
        const char* fault;  // "" = none
        const char* field;  // below the component's JSON path
    };
    std::string eighty = "[";
    for (int i = 0; i < 80; ++i)
        eighty += std::string(i ? "," : "") + "\"\"";
    eighty += "]";
    // The fields are raw JSON pasted into the component, and pieces is the number of child nodes
    // b1, b2 and so on that are built. The first case shows that a trailing comma in the answer is
    // accepted. The missing piece is reported on the component itself, so its field is empty.
    const Case cases[] = {
        {"sound", R"("answer":"2,1,","path_arr":["2","1"])", 2, "", ""},
        {"80 entries", R"("path_arr":)" + eighty, 80, "path_arr has 80 entries", "/path_arr"},
        {"a neighbour that is no piece", R"("answer":"1,2","path_arr":["2","1,3"])", 2, "lists neighbour 3",
         "/path_arr/1"},
        {"a list that does not parse", R"("answer":"1,2","path_arr":["2","1;2"])", 2, "is not a list",
         "/path_arr/1"},
        {"an answer that does not parse", R"("answer":"1,two","path_arr":["2","1"])", 2, "answer \"1,two\"",
         "/answer"},
        {"a missing piece", R"("answer":"1,2,3","path_arr":["2","1,3","2"])", 2, "piece b3 is missing", ""},
        {"an unknown ease", R"("answer":"1,2","path_arr":["2","1"],"_moveEffect":"Wobbly")", 2,
         "not an ease name", "/_moveEffect"},
    };
    // This is a plain TEST without the fixture, so it registers the component types itself before
    // the scene text names them.
    lk::register_all_components();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string pieces;
        for (int i = 1; i <= c.pieces; ++i)
            pieces += std::string(i > 1 ? "," : "") + R"({"name":"b)" + std::to_string(i) + "\"}";
        std::string scene = R"({"root":{"name":"Canvas","children":[{"name":"zoom_container","children":[
            {"name":"zoom40","components":[{"type":"Swap_All_in_One",)" +
                            c.fields + R"(}],"children":[)" + pieces + "]}]}]}}";
        auto errors = lk::check_scene_content_text(scene, "board.json", "");
        if (*c.fault == 0) {
            // The message is only evaluated when the expectation fails, that is, when there is at
            // least one error, so errors[0] is not read from an empty vector.
            EXPECT_TRUE(errors.empty()) << errors[0].text();
            continue;
        }
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0].text());
        EXPECT_EQ(errors[0].json_path, std::string("/root/children/0/children/0/components/0") + c.field);
        // rfind with start position 0 can only match at the very beginning, so this tests that the
        // reason starts with the component type and the node's path.
        EXPECT_EQ(errors[0].reason.rfind("Swap_All_in_One zoom_container/zoom40: ", 0), 0u)
            << errors[0].reason;
        EXPECT_NE(errors[0].reason.find(c.fault), std::string::npos) << errors[0].reason;

        auto sink = std::make_shared<lk::RecordingLogSink>();
        lk::log::set_sink(sink);
        lk::HeadlessPlatform platform("/nonexistent");
        lk::World world(platform);
        world.set_root(std::move(lk::load_scene_text(scene, "board.json").root));
        // One frame lets the board start, and with it log the fault.
        world.frame(0.02f);
        EXPECT_TRUE(sink->contains(lk::LogLevel::error, errors[0].reason));
        auto* b = world.root().find("zoom_container/zoom40")->get<Swap_All_in_One>();
        EXPECT_LE(b->piece_count(), Swap_All_in_One::kMaxPieces);
        // Takes the recorder out again, so that later cases and tests do not write into this one.
        lk::log::set_sink(nullptr);
    }
}

}  // namespace puzzles_test
