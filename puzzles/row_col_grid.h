#pragma once
// The 5 x 5 grid of the row/column shifter on plain numbers: which arrows a piece shows and where a
// slide ends. Holes are numbered row by row from the top left, 1..25.
#include <array>
#include <cstdint>
#include <vector>

namespace puzzles::row_col {

inline constexpr int total_boxes = 25;
inline constexpr int row_count = 5;
inline constexpr int total_objects = 5;
// Index = piece number; entry 0 is a filler.
inline constexpr std::array<std::int32_t, 6> b_pos_arr = {0, 22, 23, 24, 25, 20};
inline constexpr std::array<std::int32_t, 6> ans_pos_arr = {0, 6, 11, 21, 16, 1};
// Index = hole number - 1; a 0 would block the hole.
inline constexpr std::array<std::int32_t, 25> col_arr = {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3,
                                                         4, 5, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5};

// Arrow numbers: 1 left, 2 right, 3 up, 4 down.
inline constexpr int arrow_count = 4;

struct Hole {
    int row = 0;  // 0 for a blocked hole
    int col = 0;
    bool empty = true;  // nothing on it and not blocked
};

// Index = hole number (element 0 unused).
using Grid = std::vector<Hole>;

// The stock grid, rows counted the way the panel counts them, with no piece on it.
Grid empty_grid();
// Hole number one step from p in direction d, or 0 when that leaves the grid, the row or the column.
int step(const Grid& g, int p, int d);
// Whether the arrow of direction d shows on a piece standing on hole p.
bool arrow_shown(const Grid& g, int p, int d);
// The last free hole reached sliding from p in direction d, or 0 when the first one is not free.
int slide_end(const Grid& g, int p, int d);

}  // namespace puzzles::row_col
