#pragma once
// Complete breadth-first search over the arrangements of twelve pieces in twelve slots (12! states,
// one byte each), for boards whose moves only rearrange pieces. Finds whether the goal is reachable
// at all, how many arrangements are, and a shortest way.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace search {

using Perm = std::array<std::int8_t, 12>;  // piece (0..11) in slot index 0..11

struct PermPuzzle {
    int move_count = 0;
    // Applies a move; false when it may not be made on this arrangement.
    std::function<bool(const Perm& in, int move, Perm& out)> apply;
    // The arrangement a move would have come from (checked by applying it forward).
    std::function<void(const Perm& after, int move, Perm& before)> unapply;
};

struct PermResult {
    bool found = false;
    std::uint64_t reachable = 0;  // arrangements seen (all reachable ones when the goal was not found)
    int depth = 0;                // levels expanded
    std::vector<int> moves;
};

PermResult perm_bfs(const Perm& start, const Perm& goal, const PermPuzzle& p, bool stop_at_goal);

}  // namespace search
