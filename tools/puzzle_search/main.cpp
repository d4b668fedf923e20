// Reachability of the fixed puzzle boards: does any sequence of moves take the stock start to the
// goal, how many states did the search see, and what is a shortest solution.
//   puzzle_search swap [--empty K]           swap-and-move, trade mode (or empty mode with K empty pieces)
//   puzzle_search slide [--goal p1,..,p12]   sliding tracks, stock goal unless given
//   puzzle_search slide --nearest D          the arrangement within D presses that puts the most tiles
//                                            on their stock goal places (a goal a player can reach)
//   puzzle_search rowcol                     row/column shifter
// Options: --max-states N bounds the stored states (default 40000000); --replay PREFIX prints the
// solution as replay taps on the panel's nodes under PREFIX.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "perm_bfs.h"
#include "puzzles/row_col_grid.h"
#include "puzzles/slide_tracks.h"
#include "puzzles/swap_move_tables.h"
#include "state_search.h"

namespace {

// A negative empty or nearest means the option was not given, an empty goal stands for the stock
// goal, and an empty replay leaves out the tap lines. The swap search does not read max_states,
// because its table has a fixed size.
struct Options {
    std::string puzzle;
    int empty = -1;  // -1: trade mode
    std::vector<int> goal;
    std::uint64_t max_states = 40'000'000;
    std::string replay;
    int nearest = -1;
};

// Reads base-10 integers between commas and fails on an empty item or on anything left after a
// number, so 3,,5 and 3x both fail. How many numbers there must be is checked in run_slide.
bool parse_list(const std::string& text, std::vector<int>& out) {
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, ',')) {
        char* end = nullptr;
        long v = std::strtol(part.c_str(), &end, 10);
        if (part.empty() || *end != '\0') return false;
        out.push_back(static_cast<int>(v));
    }
    return !out.empty();
}

// An option named last without its value fails has_value and falls through to the final else, so
// it is refused like an unknown one. Options are accepted for every puzzle, whether or not it uses
// them.
bool parse(int argc, char** argv, Options& o) {
    if (argc < 2) return false;
    o.puzzle = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--empty" && has_value) {
            o.empty = std::atoi(argv[++i]);
        } else if (a == "--goal" && has_value) {
            if (!parse_list(argv[++i], o.goal)) return false;
        } else if (a == "--max-states" && has_value) {
            o.max_states = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--nearest" && has_value) {
            o.nearest = std::atoi(argv[++i]);
        } else if (a == "--replay" && has_value) {
            o.replay = argv[++i];
        } else {
            return false;
        }
    }
    return o.puzzle == "swap" || o.puzzle == "slide" || o.puzzle == "rowcol";
}

// ---- swap-and-move: a move is a press on the piece in slot s, then on the piece in slot t; or a
// cycle button. Only slots 1..12 hold pieces, so only their pairs and cycles within them count.
struct SwapMove {
    int from = 0, to = 0, button = 0;
};

// Trades come first and cycle buttons last, in button order; the index into this list is the move
// number the search hands back. A pair listed from both of its slots gives two moves, which
// matters in empty mode, where the two directions are not equally allowed.
std::vector<SwapMove> swap_moves() {
    namespace sm = puzzles::swap_move;
    std::vector<SwapMove> out;
    for (int s = 1; s <= 12; ++s)
        for (int t : sm::main_arr()[static_cast<std::size_t>(s)])
            if (t >= 1 && t <= 12) out.push_back({s, t, 0});
    for (int b = 1; b < static_cast<int>(sm::main_move_arr().size()); ++b) {
        const auto& c = *sm::cycle_of(b);
        bool inside = true;
        // The slots of a cycle start at index 1. A single slot above 12 rules out the whole
        // button, since a search state has room for slots 1..12 only.
        for (std::size_t k = 1; k < c.size(); ++k)
            inside = inside && c[k] <= 12;
        if (inside) out.push_back({0, 0, b});
    }
    return out;
}

// The lambdas below capture moves and o by reference, so p must not outlive this call.
int run_swap(const Options& o) {
    namespace sm = puzzles::swap_move;
    const auto moves = swap_moves();
    // With 2 empty pieces this is 10, so pieces 10 and 11 count as empty. The 13 of trade mode is
    // never compared, since the test in apply first asks for empty mode.
    const int first_empty = o.empty < 0 ? 13 : 12 - o.empty;  // 0-based piece index from here on is empty
    search::PermPuzzle p;
    p.move_count = static_cast<int>(moves.size());
    p.apply = [&](const search::Perm& in, int m, search::Perm& out) {
        const SwapMove& mv = moves[static_cast<std::size_t>(m)];
        out = in;
        if (mv.button) {
            const auto& c = *sm::cycle_of(mv.button);
            // The piece on entry k goes to the slot of entry k + 1, read from in so that a piece
            // just written is not carried further. The list must end on the slot it starts with:
            // 3, 5, 8, 3 moves 3 to 5, 5 to 8 and 8 to 3. Without the closing 3, slot 3 would keep
            // its piece and the one on 8 would be lost.
            for (std::size_t k = 1; k + 1 < c.size(); ++k)
                out[static_cast<std::size_t>(c[k + 1] - 1)] = in[static_cast<std::size_t>(c[k] - 1)];
            return true;
        }
        const int a = in[static_cast<std::size_t>(mv.from - 1)], b = in[static_cast<std::size_t>(mv.to - 1)];
        // In empty mode the first press must be on a real piece and the second on an empty one:
        // with first_empty 10, a = 4 and b = 11 may trade, a = 11 and b = 4 may not.
        if (o.empty >= 0 && (a >= first_empty || b < first_empty)) return false;
        std::swap(out[static_cast<std::size_t>(mv.from - 1)], out[static_cast<std::size_t>(mv.to - 1)]);
        return true;
    };
    // A cycle is undone by copying the other way, and a swap is its own inverse. The empty-mode
    // rule is not tested here, so the result may not allow the move at all; perm_bfs applies the
    // move forward again before it accepts a step.
    p.unapply = [&](const search::Perm& after, int m, search::Perm& before) {
        const SwapMove& mv = moves[static_cast<std::size_t>(m)];
        before = after;
        if (mv.button) {
            const auto& c = *sm::cycle_of(mv.button);
            for (std::size_t k = 1; k + 1 < c.size(); ++k)
                before[static_cast<std::size_t>(c[k] - 1)] = after[static_cast<std::size_t>(c[k + 1] - 1)];
        } else {
            std::swap(before[static_cast<std::size_t>(mv.from - 1)],
                      before[static_cast<std::size_t>(mv.to - 1)]);
        }
    };
    // The fast moves must agree with the panel's own shift rule.
    {
        std::vector<int> slots;
        for (int i = 1; i <= 12; ++i)
            slots.push_back(i);
        search::Perm id{}, shifted{};
        for (int i = 0; i < 12; ++i)
            id[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(i);
        // slots is indexed by piece and holds slots, while a Perm is indexed by slot and holds
        // pieces, hence the nested lookup below. The last move stands for button 1 only as long as
        // no later button has all its slots within 1..12.
        sm::cycle_shift(slots, *sm::cycle_of(1));
        p.apply(id, p.move_count - 1, shifted);
        for (int piece = 1; piece <= 12; ++piece)
            if (shifted[static_cast<std::size_t>(slots[static_cast<std::size_t>(piece - 1)] - 1)] !=
                piece - 1) {
                std::cerr << "cycle rule mismatch\n";
                return 2;
            }
    }
    search::Perm start{}, goal{};
    for (int i = 0; i < 12; ++i)
        start[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(i);
    // stock_ans gives a slot for each piece, so it is inverted into a piece for each slot: an
    // entry of 5 for piece 1 sets goal[4] to 0. Empty pieces keep their own numbers, so the goal
    // also fixes which of them ends where.
    for (int piece = 1; piece <= 12; ++piece)
        goal[static_cast<std::size_t>(sm::stock_ans[static_cast<std::size_t>(piece - 1)] - 1)] =
            static_cast<std::int8_t>(piece - 1);

    std::cout << "swap-and-move, " << (o.empty < 0 ? "trade mode" : "empty-slot mode, ");
    if (o.empty >= 0) std::cout << o.empty << " empty pieces";
    std::cout << ", " << moves.size() << " moves\n";
    // The search stops at the goal, so for a reachable goal the printed count covers only the
    // levels up to it.
    search::PermResult r = search::perm_bfs(start, goal, p, true);
    std::cout << "reachable: " << (r.found ? "yes" : "no") << "\n"
              << "states explored: " << r.reachable << (r.found ? "" : " (every reachable arrangement)")
              << "\n"
              << "levels: " << r.depth << "\n";
    if (!r.found) return 1;
    std::cout << "shortest solution: " << r.moves.size() << " moves\n";
    // Moves name slots but the panel's nodes are named after pieces, so the solution is played
    // again from the start to learn which piece stands where. After a trade of slots 3 and 7 from
    // the start, a press on slot 7 has to tap b3.
    search::Perm cur = start;
    for (int m : r.moves) {
        const SwapMove& mv = moves[static_cast<std::size_t>(m)];
        search::Perm next{};
        p.apply(cur, m, next);
        if (mv.button) {
            std::cout << "  btn" << mv.button << "\n";
            if (!o.replay.empty()) std::cout << "tap " << o.replay << "btn" << mv.button << "\nwait 0.8\n";
        } else {
            const int a = cur[static_cast<std::size_t>(mv.from - 1)] + 1,
                      b = cur[static_cast<std::size_t>(mv.to - 1)] + 1;
            std::cout << "  slot " << mv.from << " (b" << a << ") to slot " << mv.to << " (b" << b << ")\n";
            if (!o.replay.empty())
                std::cout << "tap " << o.replay << "b" << a << "\nwait 0.1\ntap " << o.replay << "b" << b
                          << "\nwait 0.5\n";
        }
        cur = next;
    }
    return 0;
}

// ---- sliding tracks: the place of tile i (1..16) in 4 bits each, place - 1.
constexpr int kTiles = 12;

// Tile 3 sits in bits 8 to 11. The start, with each tile on the place of its own number, packs to
// 0xBA9876543210.
int place_of(search::State s, int tile) {
    return static_cast<int>((s >> (4 * (tile - 1))) & 0xF) + 1;
}
// The old four bits are cleared first because the new ones are merged with or. place must be
// 1..16: 17 would set a bit that belongs to the next tile.
search::State with_place(search::State s, int tile, int place) {
    const int shift = 4 * (tile - 1);
    s &= ~(search::State{0xF} << shift);
    return s | (static_cast<search::State>(place - 1) << shift);
}
search::State pack_places(const std::vector<int>& places) {
    search::State s = 0;
    for (int t = 1; t <= kTiles; ++t)
        s = with_place(s, t, places[static_cast<std::size_t>(t - 1)]);
    return s;
}
std::vector<int> unpack_places(search::State s) {
    std::vector<int> v;
    for (int t = 1; t <= kTiles; ++t)
        v.push_back(place_of(s, t));
    return v;
}

// slide changes the places it is given, so every button starts from a fresh copy. A press without
// steps moved nothing and gives no edge.
void slide_forward(search::State s, std::vector<search::Edge>& out) {
    for (int b = 1; b <= 16; ++b) {
        std::vector<int> places = unpack_places(s);
        auto r = puzzles::slide::slide(places, *puzzles::slide::track_of(b));
        if (!r.steps.empty()) out.push_back({b, pack_places(places)});
    }
}

// The states one press of a button turns into `s` (presses that move nothing are left out).
void slide_backward(search::State s, std::vector<search::Edge>& out) {
    // Maps a place to its tile, 0 for a free place. The search does not play backward edges
    // forward again, so what follows must stay an exact inverse of slide, or joined solutions
    // would not work on the board.
    std::vector<int> tile_on(17, 0);
    for (int t = 1; t <= kTiles; ++t)
        tile_on[static_cast<std::size_t>(place_of(s, t))] = t;
    for (int b = 1; b <= 16; ++b) {
        const auto& tr = *puzzles::slide::track_of(b);
        // The first and last entries are left out of the count, so a list of 6 entries has k = 4.
        const std::size_t k = tr.size() - 2;  // distinct places s1..sk
        auto at = [&](std::size_t i) { return tile_on[static_cast<std::size_t>(tr[i])]; };
        bool full = true;
        for (std::size_t i = 1; i <= k; ++i)
            full = full && at(i) != 0;
        // A full track turns as a ring and has one earlier arrangement: with k = 3, the tiles now
        // on s1, s2, s3 came from s3, s1, s2. at looks up the tiles of s, so changing before does
        // not disturb it.
        if (full) {
            search::State before = s;
            for (std::size_t i = 1; i <= k; ++i)
                before = with_place(before, at(i), tr[i == 1 ? k : i - 1]);
            out.push_back({b, before});
            continue;
        }
        // On a track with a gap a push leaves s1 free, so a tile standing there means this button
        // was not the last one pressed.
        if (at(1) != 0) continue;
        // A push that stopped at place s_j moved the tiles of s1..s(j-1) one on.
        search::State before = s;
        // The result does not tell how far the push went, so each possible stop gives an edge.
        // With A on s2, B on s3 and s4 free, either A alone came from s1, or A and B came from s1
        // and s2. before keeps the earlier rounds, so each round takes one more tile back.
        for (std::size_t j = 2; j <= k && at(j) != 0; ++j) {
            before = with_place(before, at(j), tr[j - 1]);
            out.push_back({b, before});
        }
    }
}

std::string places_text(search::State s) {
    std::string t;
    for (int tile = 1; tile <= kTiles; ++tile)
        t += (tile > 1 ? "," : "") + std::to_string(place_of(s, tile));
    return t;
}

int run_slide(const Options& o) {
    namespace sl = puzzles::slide;
    std::vector<int> goal = o.goal;
    if (goal.empty()) goal.assign(sl::stock_ans.begin(), sl::stock_ans.begin() + kTiles);
    if (goal.size() != kTiles) {
        std::cerr << "a goal names the places of 12 tiles\n";
        return 2;
    }
    std::vector<int> start;
    for (int t = 1; t <= kTiles; ++t)
        start.push_back(t);
    search::Expand fw = slide_forward, bw = slide_backward;
    // The arrangement picked here replaces a goal given with --goal.
    if (o.nearest >= 0) {
        auto reached = search::reach(pack_places(start), fw, o.nearest, o.max_states);
        int best_hits = -1, best_depth = 0;
        search::State best = 0;
        for (const auto& s : reached) {
            int hits = 0;
            for (int t = 1; t <= kTiles; ++t)
                hits += place_of(s.state, t) == sl::stock_ans[static_cast<std::size_t>(t - 1)];
            // Ties go to the arrangement more presses away. best_hits starts at -1 so that the
            // start, first in reached, is taken even when it has no hit.
            if (hits > best_hits || (hits == best_hits && s.depth > best_depth)) {
                best_hits = hits;
                best_depth = s.depth;
                best = s.state;
            }
        }
        std::cout << "searched " << reached.size() << " arrangements within " << o.nearest
                  << " presses; nearest to the stock goal: " << places_text(best) << " (" << best_hits
                  << " of 12 tiles on their stock places, " << best_depth << " presses away)\n";
        goal = unpack_places(best);
    }
    // Tiles standing on a place no track touches never move.
    std::vector<bool> on_track(17, false);
    for (int b = 1; b <= 16; ++b)
        for (std::size_t i = 1; i < sl::track_of(b)->size(); ++i)
            on_track[static_cast<std::size_t>((*sl::track_of(b))[i])] = true;
    std::cout << "sliding tracks, goal " << places_text(pack_places(goal)) << "\n";
    bool stuck = false;
    // Tile t starts on place t, so one number serves to look up both the track under it and its
    // goal.
    for (int t = 1; t <= kTiles; ++t)
        if (!on_track[static_cast<std::size_t>(t)] && goal[static_cast<std::size_t>(t - 1)] != t)
            stuck = true, std::cout << "tile " << t << " stands on place " << t
                                    << ", which no track touches, and never moves; the goal puts it on "
                                    << goal[static_cast<std::size_t>(t - 1)] << "\n";
    // stuck does not cut the search short. It only turns a search that ended at the bound into a
    // plain no, since a tile that cannot move already proves the goal out of reach.
    search::Result r = search::bidirectional(pack_places(start), pack_places(goal), fw, &bw, o.max_states);
    // Only completed levels are counted, so after 9 forward and 8 back no solution of 17 presses
    // or fewer can have been missed, and the text says shorter than 18.
    std::cout << "reachable: "
              << (r.found                ? "yes"
                  : r.exhausted || stuck ? "no"
                                         : "not found within the bound")
              << "\n"
              << "states explored: " << r.explored << "\n"
              << "levels searched: " << r.depth_forward << " from the start, " << r.depth_backward
              << " back from the goal (every solution shorter than "
              << (r.depth_forward + r.depth_backward + 1) << " moves would have been found)\n";
    if (!r.found) return 1;
    std::cout << "shortest solution: " << r.moves.size() << " presses:";
    for (int m : r.moves)
        std::cout << " btn" << m;
    std::cout << "\n";
    if (!o.replay.empty())
        for (int m : r.moves)
            std::cout << "tap " << o.replay << "btn" << m << "\nwait 0.7\n";
    return 0;
}

// ---- row/column shifter: the hole of piece k (1..25) in 5 bits each.
int hole_of(search::State s, int piece) {
    // Holes are stored as they are, unlike tile places, which are stored less one; five bits hold
    // 0 to 31. Piece 2 in hole 7 adds 7 << 5, or 224.
    return static_cast<int>((s >> (5 * (piece - 1))) & 0x1F);
}
search::State with_hole(search::State s, int piece, int hole) {
    const int shift = 5 * (piece - 1);
    s &= ~(search::State{0x1F} << shift);
    return s | (static_cast<search::State>(hole) << shift);
}

void rowcol_forward(search::State s, std::vector<search::Edge>& out) {
    namespace rc = puzzles::row_col;
    // The move rules are asked about a grid that knows only which holes are filled, so it is set
    // up once for the state and then serves every piece and arrow.
    rc::Grid g = rc::empty_grid();
    for (int k = 1; k <= rc::total_objects; ++k)
        g[static_cast<std::size_t>(hole_of(s, k))].empty = false;
    for (int k = 1; k <= rc::total_objects; ++k)
        for (int d = 1; d <= rc::arrow_count; ++d) {
            if (!rc::arrow_shown(g, hole_of(s, k), d)) continue;
            int end = rc::slide_end(g, hole_of(s, k), d);
            // The label joins piece and direction in decimal: 73 is piece 7 moving up. run_rowcol
            // splits it with / 10 and % 10, which needs directions below 10.
            out.push_back({k * 10 + d, with_hole(s, k, end)});
        }
}

int run_rowcol(const Options& o) {
    namespace rc = puzzles::row_col;
    search::State start = 0, goal = 0;
    for (int k = 1; k <= rc::total_objects; ++k) {
        start = with_hole(start, k, rc::b_pos_arr[static_cast<std::size_t>(k)]);
        goal = with_hole(goal, k, rc::ans_pos_arr[static_cast<std::size_t>(k)]);
    }
    search::Expand fw = rowcol_forward;
    // Without a backward step the search grows from the start alone and compares each new state
    // with the goal.
    search::Result r = search::bidirectional(start, goal, fw, nullptr, o.max_states);
    std::cout << "row/column shifter\nreachable: "
              << (r.found       ? "yes"
                  : r.exhausted ? "no"
                                : "not found within the bound")
              << "\nstates explored: " << r.explored << "\n";
    if (!r.found) return 1;
    // Indexed by the direction digit of a move, which starts at 1, so the order must follow the
    // arrow numbers.
    static const char* names[] = {"", "left", "right", "up", "down"};
    std::cout << "shortest solution: " << r.moves.size() << " slides:";
    for (int m : r.moves)
        std::cout << " b" << m / 10 << "-" << names[m % 10];
    std::cout << "\n";
    if (!o.replay.empty())
        for (int m : r.moves)
            std::cout << "tap " << o.replay << "b" << m / 10 << "\nwait 0.1\ntap " << o.replay
                      << "arrow_mc/btn" << m % 10 << "\nwait 0.7\n";
    return 0;
}

}  // namespace

// The exit status is 0 when a solution was printed, 1 when none was found, and 2 for refused
// arguments or a failed cycle check.
int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::cerr << "usage: puzzle_search swap [--empty K] | slide [--goal p1,..,p12] | rowcol"
                     " [--max-states N] [--replay PREFIX]\n";
        return 2;
    }
    if (o.puzzle == "swap") return run_swap(o);
    if (o.puzzle == "slide") return run_slide(o);
    return run_rowcol(o);
}
