/*
 * Holds the fixed move and cycle tables and answers questions about them by slot or button number.
 * The tables are built on first use and stay alive, so references and pointers into them remain
 * valid.
 */
#include "puzzles/swap_move_tables.h"

#include <algorithm>
#include <cstddef>

namespace puzzles::swap_move {

const std::vector<std::vector<int>>& main_arr() {
    static const std::vector<std::vector<int>> table = {
        {}, {2, 7}, {1, 3}, {2, 4}, {3, 5}, {4, 12}, {12, 11}, {8, 1},  {7, 9}, {},      {},
        {}, {},     {},     {},     {},     {},      {13, 10}, {13, 7}, {7, 4}, {10, 4},
    };
    return table;
}

const std::vector<std::vector<int>>& main_move_arr() {
    static const std::vector<std::vector<int>> table = {
        {}, {0, 1, 3, 5, 6, 10, 8, 1}, {0, 2, 6, 14, 10, 2}, {0, 3, 7, 15, 11, 3}, {0, 4, 8, 16, 12, 4},
    };
    return table;
}

bool has_neighbours(int slot) {
    const auto& t = main_arr();
    return slot >= 0 && static_cast<std::size_t>(slot) < t.size() &&
           !t[static_cast<std::size_t>(slot)].empty();
}

bool is_neighbour(int from_slot, int to_slot) {
    // Direction matters: 5 to 12 is allowed, but 12 to 5 is not, as row 12 is empty.
    if (!has_neighbours(from_slot)) return false;
    const auto& n = main_arr()[static_cast<std::size_t>(from_slot)];
    return std::find(n.begin(), n.end(), to_slot) != n.end();
}

// Only buttons 1 to 4 have a cycle; other numbers give null.
const std::vector<int>* cycle_of(int button) {
    const auto& t = main_move_arr();
    if (button < 1 || static_cast<std::size_t>(button) >= t.size()) return nullptr;
    return &t[static_cast<std::size_t>(button)];
}

std::vector<Shift> cycle_shift(std::vector<int>& slots, const std::vector<int>& cycle) {
    std::vector<Shift> out;
    // For cycle {0, 2, 6, 14, 10, 2} the piece in 2 goes to 6, then the one in 6 goes to 14.
    // Without this mark the piece that just arrived in 6 could be picked again.
    std::vector<bool> moved(slots.size(), false);
    const std::size_t last = cycle.empty() ? 0 : cycle.size() - 1;
    for (std::size_t count1 = 1; count1 < last; ++count1) {
        std::size_t found = slots.size();
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (slots[i] == cycle[count1] && !moved[i]) {
                found = i;
                break;
            }
        }
        if (found == slots.size()) break;
        slots[found] = cycle[count1 + 1];
        moved[found] = true;
        out.push_back({static_cast<int>(found) + 1, cycle[count1 + 1]});
    }
    return out;
}

}  // namespace puzzles::swap_move
