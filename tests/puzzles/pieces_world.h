#pragma once
// The pieces fixture (tests/fixtures/puzzles/pieces.json): views 21 swap-and-move in trade mode,
// 22 sliding tracks with a reachable goal, 23 row/column shifter, 24 two-hand dial, 25 pairs,
// 26 step sequence, 27 sliding tracks with the stock goal, 28 swap-and-move in its stock mode.
#include <string>
#include <vector>

#include "items/property.h"
#include "puzzle_world.h"

namespace puzzles_test {

struct PiecesWorld : PuzzleWorld {
    PiecesWorld() { scene = "pieces.json"; }

    static std::string view(int zoom) { return "zoom_container/zoom" + std::to_string(zoom); }
    static std::string piece(int zoom, int i) { return view(zoom) + "/b" + std::to_string(i); }
    Property& record(const std::string& path) { return comp<Property>(path); }
    // Property.val of pieces b1..bN of a view: their slots, places or numbers.
    std::vector<int> vals(int zoom, int n) {
        std::vector<int> out;
        for (int i = 1; i <= n; ++i)
            out.push_back(record(piece(zoom, i)).val);
        return out;
    }
    lk::Vec3 where(const std::string& path) { return at(path).local_position(); }
};

}  // namespace puzzles_test
