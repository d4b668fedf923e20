/*
 * Holds the track table of the sliding panel and applies one press of a track button to a list of
 * tile places. track_of picks the list for a button and slide walks it, changing the caller's
 * places as it goes.
 */
#include "puzzles/slide_tracks.h"

#include <cstddef>

namespace puzzles::slide {

const std::vector<std::vector<int>>& main_arr() {
    static const std::vector<std::vector<int>> table = {
        {},
        {0, 7, 8, 9, 12, 11, 10, 7},
        {0, 10, 13, 6, 14, 10},
        {0, 15, 11, 3, 7, 15},
        {0, 4, 12, 16, 8, 4},
        {0, 2, 14, 2},
        {0, 13, 7, 13},
        {0, 11, 8, 11},
        {0, 8, 5, 6, 7, 8},
        {0, 9, 10, 11, 12, 9},
        {0, 10, 11, 12, 9, 10},
        {0, 11, 12, 9, 10, 11},
        {0, 12, 9, 10, 11, 12},
        {0, 13, 14, 15, 16, 13},
        {0, 14, 15, 16, 13, 14},
        {0, 15, 16, 13, 14, 15},
        {0, 16, 13, 14, 15, 16},
    };
    return table;
}

const std::vector<int>* track_of(int button) {
    const auto& t = main_arr();
    if (button < 1 || static_cast<std::size_t>(button) >= t.size()) return nullptr;
    return &t[static_cast<std::size_t>(button)];
}

Slide slide(std::vector<int>& places, const std::vector<int>& track) {
    Slide out;
    std::vector<bool> moved(places.size(), false);
    // Index of the last place; the loop stops one short of it because each step also reads the
    // place after.
    const std::size_t m = track.empty() ? 0 : track.size() - 1;
    for (std::size_t count1 = 1; count1 < m; ++count1) {
        std::size_t found = places.size();
        for (std::size_t i = 0; i < places.size(); ++i) {
            // The moved flag keeps a tile from being carried on twice. On track 2, 14, 2 the tile
            // from 2 lands on 14, and the next step must take the tile that stood there before.
            if (places[i] == track[count1] && !moved[i]) {
                found = i;
                break;
            }
        }
        if (found == places.size()) {
            // Steps already made stay in places and in the list.
            out.full = false;
            break;
        }
        places[found] = track[count1 + 1];
        moved[found] = true;
        out.steps.push_back({static_cast<int>(found) + 1, track[count1 + 1]});
    }
    return out;
}

}  // namespace puzzles::slide
