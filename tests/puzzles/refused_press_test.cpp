// A press a board refuses never changes what its pieces show: once the answer to it has played out,
// the panel looks as it did before the press. And a piece lifted above the others for a move takes
// what it carries (its number) up with it.
#include <string>
#include <vector>

#include "panel_look.h"
#include "puzzle_world.h"

namespace puzzles_test {

using RefusedPress = PuzzleWorld;

TEST_F(RefusedPress, LeavesEveryPieceAsItWas) {
    struct Case {
        const char* what;
        const char* scene;
        int zoom;
        std::vector<std::string> before;   // taps that set the board up
        std::vector<std::string> refused;  // the presses refused
        std::string pulsing = "";          // a selection that keeps pulsing: its scale is left out
    };
    const Case cases[] = {
        {"sliding board: a tile not next to the hole", "panels.json", 21, {}, {"b1"}},
        {"sliding board: the hole", "panels.json", 21, {}, {"b9"}},
        {"free trade: a piece not next to the selected one", "panels.json", 22, {}, {"b1", "b3"}},
        {"tokens: a hole not next to the selected token", "panels.json", 23, {"b1"}, {"b5"}, "b1"},
        {"swap-and-move: a trade out of reach", "pieces.json", 21, {}, {"b1", "b3"}},
        {"swap-and-move: a slot without neighbours", "pieces.json", 21, {}, {"b9"}},
        {"swap-and-move, empty slots: a piece that is no hole", "pieces.json", 28, {}, {"b1", "b2"}},
        {"sliding tracks: a tile", "pieces.json", 22, {}, {"b1"}},
        {"pairs: the turned card again", "pieces.json", 25, {"b1"}, {"b1"}},
        {"pairs: a matched card", "pieces.json", 25, {"b1", "b4"}, {"b1"}},
        {"steps: a placed tile", "pieces.json", 26, {"b1"}, {"b1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_game();
        scene = c.scene;
        start();
        const std::string view = "zoom_container/zoom" + std::to_string(c.zoom);
        open_view(c.zoom);
        for (const auto& t : c.before)
            tap_and_wait(view + "/" + t, 1.5f);
        auto look = [&] {
            auto lines = look_of(at(view));
            if (!c.pulsing.empty())
                for (auto& l : lines)
                    if (l.rfind(at(view).name() + "/" + c.pulsing + " ", 0) == 0)
                        l = l.substr(0, l.find(" scale "));
            return lines;
        };
        const auto before = look();
        for (const auto& t : c.refused)
            tap_and_wait(view + "/" + t, 0.2f);
        run(1.5f);
        EXPECT_EQ(look_changes(before, look()), std::vector<std::string>{});
    }
}

TEST_F(RefusedPress, APieceLiftedForAMoveKeepsItsNumberOnTop) {
    start();
    open_view(21);
    lk::Node& tile = at("zoom_container/zoom21/b8");
    tap("zoom_container/zoom21/b8");  // next to the hole: it slides
    EXPECT_GT(tile.find_child("n")->get<lk::TextLabel>()->order, tile.get<lk::Sprite>()->order);
}

}  // namespace puzzles_test
