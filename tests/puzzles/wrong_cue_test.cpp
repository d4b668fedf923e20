// Every lock and board answers a wrong entry with the game's wrong sound and a short shake of what
// was wrong, and a right entry with neither. A lock read as a whole (symbols, dials, the grid, the
// two hands) is judged once every part of it is set and the player leaves it a moment; a counting
// lock shows each count as it grows and starts over once a count has gone past its answer.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "items/property.h"
#include "platform/render/visuals.h"
#include "puzzle_world.h"
#include "puzzles/move_row_col.h"

namespace puzzles_test {

struct WrongCue : PuzzleWorld {
    int wrong_sounds() const { return plays("sounds/wrong_clk_snd.wav"); }
    // Whether the node leaves `rest` within `seconds`, and comes back to it.
    bool shakes(const std::string& path, lk::Vec3 rest, float seconds) {
        lk::Node& n = at(path);
        bool moved = false;
        for (int i = 0, frames = static_cast<int>(seconds * 60); i < frames; ++i) {
            frame();
            const lk::Vec3 p = n.local_position();
            if (std::abs(p.x - rest.x) + std::abs(p.y - rest.y) > 0.5f) moved = true;
        }
        run(0.5f);
        const lk::Vec3 back = n.local_position();
        EXPECT_EQ(back.x, rest.x) << path << " did not come back";
        EXPECT_EQ(back.y, rest.y) << path << " did not come back";
        return moved;
    }
};

TEST_F(WrongCue, AWrongEntryIsHeardAndSeenAndARightOneIsNot) {
    struct Case {
        const char* what;
        const char* scene;
        int zoom;
        std::vector<std::string> taps;
        const char* shaken;  // below the view; "" for a right entry
        std::function<void(lk::Node&)> edit = {};
        float settle = 2.5f;  // how long the answer may take
    };
    const auto boxed_in = [](lk::Node& r) {
        // Piece 1 in the top left corner, pieces 2 and 3 beside and below it.
        auto& b = *r.find("zoom_container/zoom23")->get<Move_Row_Col>();
        b.b_pos_arr = {0, 1, 2, 6, 25, 20};
    };
    const auto winning = [](lk::Node& r) {
        const int counts[6] = {3, 2, 4, -1, 2, 1};
        for (int i = 1; i <= 6; ++i)
            r.find("zoom_container/zoom26/b" + std::to_string(i))->get<Property>()->pro = counts[i - 1];
    };
    const Case cases[] = {
        {"symbols: every button set, wrong", "panels.json", 11, {"b1", "b2", "b3"}, "b2"},
        {"symbols: right", "panels.json", 11, {"b1", "b1", "b3"}, ""},
        {"dials: both set, wrong", "panels.json", 12, {"b1", "b2"}, "b1"},
        {"dials: right", "panels.json", 12, {"b1", "b1", "b2"}, ""},
        {"counting: past a count", "panels.json", 13, {"b2"}, "b3"},
        {"counting: right", "panels.json", 13, {"b1", "b1", "b1", "b3"}, ""},
        {"sequence: a wrong button", "panels.json", 14, {"b3", "b2"}, "b1"},
        {"sequence: right", "panels.json", 14, {"b3", "b1", "b4"}, ""},
        {"grid: eleven tiles, the sums wrong",
         "panels.json",
         15,
         {"b1", "b2", "b5", "b6", "b7", "b8", "b10", "b11", "b12", "b15", "b16"},
         "b1"},
        {"grid: right",
         "panels.json",
         15,
         {"b2", "b4", "b5", "b6", "b7", "b8", "b9", "b10", "b12", "b14", "b15"},
         ""},
        {"sliding board: a tile not next to the hole", "panels.json", 21, {"b1"}, "b1"},
        {"sliding board: a tile that slides", "panels.json", 21, {"b8"}, ""},
        {"free trade: out of reach", "panels.json", 22, {"b1", "b3"}, "b3"},
        {"free trade: neighbours", "panels.json", 22, {"b1", "b2"}, ""},
        {"tokens: a hole out of reach", "panels.json", 23, {"b1", "b5"}, "b5"},
        {"tokens: the next hole", "panels.json", 23, {"b3", "b4"}, ""},
        {"swap-and-move: out of reach", "pieces.json", 21, {"b1", "b3"}, "b3"},
        {"swap-and-move: a slot without neighbours", "pieces.json", 21, {"b9"}, "b9"},
        {"swap-and-move: a trade", "pieces.json", 21, {"b2", "b1"}, ""},
        {"sliding tracks: a tile", "pieces.json", 22, {"b1"}, "b1"},
        {"sliding tracks: a track button", "pieces.json", 22, {"btn1"}, ""},
        {"row/column: a piece with nowhere to go", "pieces.json", 23, {"b1"}, "b1", boxed_in},
        {"row/column: a piece that can slide", "pieces.json", 23, {"b5"}, "", boxed_in},
        {"dial: both hands set, wrong", "pieces.json", 24, {"btn1", "btn2"}, "hand1"},
        {"dial: right", "pieces.json", 24, {"btn1", "btn1", "btn1", "btn1", "btn2", "btn2"}, ""},
        {"pairs: two that differ", "pieces.json", 25, {"b1", "b2"}, "b2"},
        {"pairs: a pair", "pieces.json", 25, {"b1", "b4"}, ""},
        {"steps: counts of zero",
         "pieces.json",
         26,
         {"b1", "b2", "b3", "b4", "b5", "b6"},
         "ball",
         [](lk::Node& r) {
             for (int i = 1; i <= 6; ++i)
                 r.find("zoom_container/zoom26/b" + std::to_string(i))->get<Property>()->pro = 0;
         }},
        {"steps: a walk that wins",
         "pieces.json",
         26,
         {"b1", "b2", "b3", "b4", "b5", "b6"},
         "",
         winning,
         9.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_game();
        scene = c.scene;
        start(c.edit);
        const std::string view = "zoom_container/zoom" + std::to_string(c.zoom);
        open_view(c.zoom);
        for (std::size_t i = 0; i + 1 < c.taps.size(); ++i)
            tap_and_wait(view + "/" + c.taps[i], 0.6f);
        const lk::Vec3 rest = *c.shaken ? at(view + "/" + c.shaken).local_position() : lk::Vec3{};
        tap(view + "/" + c.taps.back());
        if (*c.shaken) {
            EXPECT_TRUE(shakes(view + "/" + c.shaken, rest, c.settle));
            EXPECT_GE(wrong_sounds(), 1);
        } else {
            run(c.settle);
            EXPECT_EQ(wrong_sounds(), 0);
        }
    }
}

TEST_F(WrongCue, PressesOnTheWayToALockSettingAreNotJudged) {
    start();
    open_view(11);  // symbols 2,0,1: the first button is passed through to its second picture
    tap_and_wait("zoom_container/zoom11/b3", 0.25f);
    tap_and_wait("zoom_container/zoom11/b2", 0.25f);
    tap_and_wait("zoom_container/zoom11/b2", 0.25f);
    tap_and_wait("zoom_container/zoom11/b2", 0.25f);  // back to its first picture
    tap_and_wait("zoom_container/zoom11/b1", 0.25f);
    tap_and_wait("zoom_container/zoom11/b1", 0.25f);
    run(1.0f);
    EXPECT_TRUE(Global::code_arr[11]);
    EXPECT_EQ(wrong_sounds(), 0);
}

TEST_F(WrongCue, CountingShowsEachCountAndStartsOverPastIt) {
    start();
    open_view(13);  // counts 3, 0, 1
    auto count = [&](int b) {
        return at("zoom_container/zoom13/b" + std::to_string(b) + "/count").get<lk::TextLabel>()->text;
    };
    EXPECT_EQ(count(1), "0");
    tap_and_wait("zoom_container/zoom13/b1");
    tap_and_wait("zoom_container/zoom13/b1");
    EXPECT_EQ(count(1), "2");
    tap_and_wait("zoom_container/zoom13/b3");
    tap_and_wait("zoom_container/zoom13/b3");  // past its one
    run(0.5f);
    EXPECT_EQ(wrong_sounds(), 1);
    EXPECT_EQ(count(1), "0");
    EXPECT_EQ(count(3), "0");
    for (const char* b : {"b1", "b3", "b1", "b1"})
        tap_and_wait(std::string("zoom_container/zoom13/") + b);
    EXPECT_TRUE(Global::code_arr[13]);
}

}  // namespace puzzles_test
