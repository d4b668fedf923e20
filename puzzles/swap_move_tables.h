#pragma once
// The fixed boards of the swap-and-move panel: which slots a piece may move to from each slot, and the
// slot cycles of the shift buttons. The same for every panel; the rules below work on plain numbers so
// the panel and the reachability tool share them.
#include <array>
#include <cstdint>
#include <vector>

namespace puzzles::swap_move {

// Neighbours of slots 0..20, element k = the slots a piece in slot k may move to (not symmetric).
const std::vector<std::vector<int>>& main_arr();
// Cycles of buttons 0..4. Element 0 of each list is a filler 0, then the slots in order, ending on
// the first again; button 0 has none.
const std::vector<std::vector<int>>& main_move_arr();

// Entry i-1 is the slot piece i must stand in.
inline constexpr std::array<std::int32_t, 12> stock_ans = {6, 8, 7, 5, 9, 11, 12, 10, 2, 3, 4, 1};

bool has_neighbours(int slot);
bool is_neighbour(int from_slot, int to_slot);
// The cycle of a button number, or null when it has none.
const std::vector<int>* cycle_of(int button);

struct Shift {
    int piece;  // 1-based
    int slot;   // where it goes
};

// One press of a cycle button. slots[i] is the slot of piece i+1 and is updated. Pieces move one slot
// along the cycle, the lowest-numbered piece first where two stand in one slot. Where a slot of the
// cycle holds no piece the shift ends there (pieces already moved keep their new slots).
std::vector<Shift> cycle_shift(std::vector<int>& slots, const std::vector<int>& cycle);

}  // namespace puzzles::swap_move
