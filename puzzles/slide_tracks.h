#pragma once
// The sixteen fixed tracks of the sliding panel and the slide rule, on plain numbers so the panel and
// the reachability tool share them.
#include <array>
#include <cstdint>
#include <vector>

namespace puzzles::slide {

inline constexpr int place_count = 16;

// Tracks of buttons 0..16. Element 0 of each list is a filler 0, then the places in order; every
// track is a closed loop (it ends on the place it began with). Button 0 has none.
const std::vector<std::vector<int>>& main_arr();

// Entry i-1 is the goal place of tile i (only the first tile-count entries are consulted).
inline constexpr std::array<std::int32_t, 16> stock_ans = {10, 14, 13, 6,  4, 12, 8, 16,
                                                           15, 7,  3,  11, 2, 9,  5, 1};

// The track of a button number, or null when it has none.
const std::vector<int>* track_of(int button);

struct Step {
    int tile;   // 1-based
    int place;  // where it goes
};

struct Slide {
    std::vector<Step> steps;
    // False when a step found no tile on its place and the slide ended there.
    bool full = true;
};

// One press of a track button. places[i] is the place of tile i+1 and is updated. The tile on each
// place of the track moves on to the next, the lowest-numbered first; the first place that holds no
// tile ends the slide, so tiles push along into an empty place.
Slide slide(std::vector<int>& places, const std::vector<int>& track);

}  // namespace puzzles::slide
