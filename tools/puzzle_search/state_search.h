#pragma once
// Breadth-first search over packed 64-bit states, from the start forward and, when the puzzle can
// name the states a move comes from, from the goal backward as well, meeting in the middle. Bounded by
// a number of stored states; reports how far it got.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace search {

using State = std::uint64_t;

struct Edge {
    int move;
    State to;
};

// Successors of a state (forward), or the states that reach it by one move (backward).
using Expand = std::function<void(State, std::vector<Edge>&)>;

struct Result {
    bool found = false;
    bool exhausted = false;      // every state reachable from the start was seen
    std::uint64_t explored = 0;  // states stored, both directions
    int depth_forward = 0;       // levels fully expanded from the start
    int depth_backward = 0;      // and from the goal
    std::vector<int> moves;      // a shortest solution when found
};

Result bidirectional(State start, State goal, const Expand& forward, const Expand* backward,
                     std::uint64_t max_states);

// Every state within `depth` moves of the start, each with one shortest way there (for picking goals).
struct Reached {
    State state;
    int depth;
};
std::vector<Reached> reach(State start, const Expand& forward, int depth, std::uint64_t max_states);

}  // namespace search
