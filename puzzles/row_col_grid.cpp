/*
 * Answers moves on the shifter's numbered grid without touching nodes. step does the border tests,
 * and arrow_shown and slide_end build on it, adding the test that the hole is free.
 */
#include "puzzles/row_col_grid.h"

#include <cstddef>

namespace puzzles::row_col {

Grid empty_grid() {
    Grid g(total_boxes + 1);
    int r = 1;
    for (int i = 1; i <= total_boxes; ++i) {
        Hole& h = g[static_cast<std::size_t>(i)];
        h.col = col_arr[static_cast<std::size_t>(i - 1)];
        h.row = h.col == 0 ? 0 : r;
        h.empty = h.col != 0;
        // The row goes up after holes 5, 10, 15 and so on, so hole 6 gets row 2, column 1.
        if (i % row_count == 0) ++r;
    }
    return g;
}

int step(const Grid& g, int p, int d) {
    static constexpr int delta[] = {0, -1, 1, -row_count, row_count};
    if (d < 1 || d > arrow_count) return 0;
    const int q = p + delta[d];
    const int last = static_cast<int>(g.size()) - 1;
    if (p < 1 || p > last || q < 1 || q > last) return 0;
    const Hole& from = g[static_cast<std::size_t>(p)];
    const Hole& to = g[static_cast<std::size_t>(q)];
    const bool along_row = d <= 2;
    // The range test alone would let a piece wrap: right from hole 5 gives 6, which lies in the
    // next row.
    if (along_row ? to.row != from.row : to.col != from.col) return 0;
    return q;
}

bool arrow_shown(const Grid& g, int p, int d) {
    const int q = step(g, p, d);
    return q != 0 && g[static_cast<std::size_t>(q)].empty;
}

int slide_end(const Grid& g, int p, int d) {
    // Stays 0 when the first hole is taken or outside.
    int end = 0;
    // Each step keeps the row (or column) of the one before, so of the starting hole too.
    for (int q = step(g, p, d); q != 0 && g[static_cast<std::size_t>(q)].empty; q = step(g, q, d))
        end = q;
    return end;
}

}  // namespace puzzles::row_col
