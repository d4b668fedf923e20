#pragma once
// Where a walk of the step-sequence ball ends, on plain numbers: the ball starts off the track and
// walks each slot's count forward (positive) or back; it wins on the last hole during the last
// slot, and is sent home by a zero or too large count, a step off the track, or a slot that begins
// with the ball on a trap hole.
#include <vector>

namespace puzzles::step_walk {

inline constexpr int trap_a = 4;
inline constexpr int trap_b = 7;

enum class Outcome { win, reset, short_of_the_end };

Outcome walk(const std::vector<int>& counts, int total_hit);
// Whether some order of the counts wins.
bool some_order_wins(std::vector<int> counts, int total_hit);

}  // namespace puzzles::step_walk
