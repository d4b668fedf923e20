// Every board mid-play: a container view opened over it keeps the pieces where the player left them;
// a restart of the game (same save folder) finds the board unsolved and in its starting layout.
#include <functional>
#include <string>

#include "pieces_world.h"
#include "puzzles/clock_two_sides.h"
#include "puzzles/swap_move1.h"

namespace puzzles_test {

using BoardRestart = PiecesWorld;

TEST_F(BoardRestart, MidPlayAContainerKeepsTheBoardAndARestartStartsItAfresh) {
    using State = std::function<std::string(PiecesWorld&)>;
    auto vals_of = [](int zoom, int n) {
        return State([zoom, n](PiecesWorld& w) {
            std::string s;
            for (int v : w.vals(zoom, n))
                s += std::to_string(v) + ",";
            return s;
        });
    };
    struct Case {
        int zoom;
        std::vector<std::string> taps;  // below the view
        State state;
    };
    const Case cases[] = {
        {21, {"b2", "b1"}, vals_of(21, 12)},
        {22, {"btn1"}, vals_of(22, 12)},
        {23,
         {"b1", "arrow_mc/btn3"},
         [](PiecesWorld& w) { return std::to_string(w.record(PiecesWorld::piece(23, 1)).pos); }},
        {24,
         {"btn1", "btn1", "btn2"},
         [](PiecesWorld& w) {
             auto& d = w.comp<Clock_two_sides>(PiecesWorld::view(24));
             return std::to_string(d.rot_val) + "," + std::to_string(d.rot_val2);
         }},
        {25,
         {"b1", "b4"},
         [](PiecesWorld& w) {
             return std::to_string(w.record(PiecesWorld::piece(25, 1)).pro) +
                    std::to_string(w.record(PiecesWorld::piece(25, 4)).pro);
         }},
        {26,
         {"b3", "b1"},
         [](PiecesWorld& w) { return std::to_string(w.comp<Swap_Move1>(PiecesWorld::view(26)).temp); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("view " + std::to_string(c.zoom));
        new_game();
        start();
        open_view(c.zoom);
        const std::string fresh = c.state(*this);
        for (const auto& t : c.taps)
            tap_and_wait(view(c.zoom) + "/" + t, 1.2f);
        const std::string played = c.state(*this);
        ASSERT_NE(played, fresh);

        // A container view opened over the panel hides it; coming back shows it as it was.
        Global::inner_open = true;
        at(view(c.zoom)).set_active(false);
        run(0.1f);
        Global::inner_open = false;
        at(view(c.zoom)).set_active(true);
        run(0.1f);
        EXPECT_EQ(c.state(*this), played);

        restart();
        EXPECT_FALSE(Global::code_arr[c.zoom]);
        open_view(c.zoom);
        EXPECT_EQ(c.state(*this), fresh);
    }
}

}  // namespace puzzles_test
