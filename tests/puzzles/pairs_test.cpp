// Find the pairs through real taps on view 25: b1 and b4 share a key, b2 and b7, b3 and b9, b5 and
// b11, b6 and b10, b8 and b12.
#include "puzzles/find_same.h"

#include <algorithm>

#include "pieces_world.h"

namespace puzzles_test {

using PairsBoard = PiecesWorld;

namespace {
// The horizontal scale of the card's ans child: 1 when the card lies face up, 0 when it is turned
// down.
float face(PuzzleWorld& w, int card) {
    return w.at(PiecesWorld::piece(25, card) + "/ans").local_scale().x;
}
}  // namespace

TEST_F(PairsBoard, TriesMatchMismatchOrAreIgnored) {
    struct Case {
        const char* what;
        std::vector<int> taps;  // 0.1 s apart
        std::vector<int> matched;
        bool reopened_at_once;  // input back right after the comparison
    };
    // In the last case b4 is the partner of b1, so a third press that got through could make a
    // pair and show up in the records.
    const Case cases[] = {
        {"a pair stays face up", {1, 4}, {1, 4}, true},
        {"different keys turn back", {1, 2}, {}, false},
        {"the same card twice is no pair", {1, 1}, {}, true},
        {"a third card while two turn is ignored", {1, 2, 4}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_game();
        start();
        open_view(25);
        auto& board = comp<FindSame>(view(25));
        for (int card : c.taps)
            tap_and_wait(piece(25, card), 0.1f);
        run(1.0f);
        for (int card = 1; card <= 12; ++card) {
            const bool up = std::find(c.matched.begin(), c.matched.end(), card) != c.matched.end();
            // pro is 1 on a matched card and stays 0 on the others.
            EXPECT_EQ(record(piece(25, card)).pro, up ? 1 : 0) << "b" << card;
        }
        // move tells whether the board takes input. After a mismatch it is still false here, while
        // the two cards turn back, and true after the next wait.
        EXPECT_EQ(board.move, c.reopened_at_once);
        run(1.2f);
        EXPECT_TRUE(board.move);
        for (int card = 1; card <= 12; ++card) {
            const bool up = std::find(c.matched.begin(), c.matched.end(), card) != c.matched.end();
            // Pressing b1 twice leaves it face up but unmatched, so its face shows 1 while its pro
            // is 0.
            const bool first_still_up = c.taps == std::vector<int>{1, 1} && card == 1;
            EXPECT_FLOAT_EQ(face(*this, card), up || first_still_up ? 1 : 0) << "b" << card;
        }
    }
}

TEST_F(PairsBoard, AMatchedCardIgnoresPressesAndTheSixthPairSolves) {
    start();
    open_view(25);
    tap_and_wait(piece(25, 1), 0.1f);
    tap_and_wait(piece(25, 4), 1.1f);
    tap_and_wait(piece(25, 4), 0.1f);
    EXPECT_FALSE(comp<FindSame>(view(25)).mclip1) << "a matched card starts no try";
    // The five pairs left after b1 and b4. The flag is checked before each one, so the board may
    // not count as solved before the sixth.
    const int pairs[][2] = {{2, 7}, {3, 9}, {5, 11}, {6, 10}, {8, 12}};
    for (auto& p : pairs) {
        EXPECT_FALSE(Global::code_arr[25]);
        tap_and_wait(piece(25, p[0]), 0.1f);
        tap_and_wait(piece(25, p[1]), 1.1f);
    }
    EXPECT_TRUE(Global::code_arr[25]);
}

TEST_F(PairsBoard, ClosingTheViewMidTryTurnsEveryCardDown) {
    start();
    open_view(25);
    tap_and_wait(piece(25, 1), 0.1f);
    tap_and_wait(piece(25, 4), 1.1f);
    tap_and_wait(piece(25, 2), 0.1f);
    // b2 and b3 have different keys, so the view closes while this mismatch is still being
    // handled. The 1.5 s after closing give leftover steps time to run before the cards are
    // checked.
    tap_and_wait(piece(25, 3), 0.3f);
    tap_and_wait("zoom_container/zoom_close", 1.5f);
    open_view(25);
    auto& board = comp<FindSame>(view(25));
    EXPECT_TRUE(board.move);
    EXPECT_FALSE(board.mclip1 || board.mclip2);
    for (int card = 1; card <= 12; ++card) {
        // This includes b1 and b4, whose finished pair is dropped as well.
        EXPECT_EQ(record(piece(25, card)).pro, 0);
        EXPECT_FLOAT_EQ(face(*this, card), 0);
        EXPECT_FLOAT_EQ(at(piece(25, card)).local_rotation().y, 0);
    }
}

}  // namespace puzzles_test
