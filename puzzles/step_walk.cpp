/*
 * Plays the ball's walk hole by hole for one order of counts, and searches the orders for one that
 * wins.
 */
#include "puzzles/step_walk.h"

#include <algorithm>
#include <cstdlib>

namespace puzzles::step_walk {

Outcome walk(const std::vector<int>& counts, int total_hit) {
    int pos = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const int d = std::abs(counts[i]);
        // Traps count only where a slot begins: 4 then 1 resets, while 5 passes over hole 4
        // unharmed.
        if (d == 0 || d > total_hit || pos == trap_a || pos == trap_b) return Outcome::reset;
        const int step = counts[i] > 0 ? 1 : -1;
        for (int j = 0; j < d; ++j) {
            pos += step;
            if (pos < 1 || pos > total_hit) return Outcome::reset;
            if (pos == total_hit && i + 1 == counts.size()) return Outcome::win;
        }
    }
    return Outcome::short_of_the_end;
}

bool some_order_wins(std::vector<int> counts, int total_hit) {
    // next_permutation visits every order only when it starts from the sorted one.
    std::sort(counts.begin(), counts.end());
    do {
        if (walk(counts, total_hit) == Outcome::win) return true;
    } while (std::next_permutation(counts.begin(), counts.end()));
    return false;
}

}  // namespace puzzles::step_walk
