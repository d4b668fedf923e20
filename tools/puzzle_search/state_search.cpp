/*
 * Searches breadth first over packed states, either from both ends until the sides meet or from
 * one end to a given depth. Each side keeps its seen states in a hash table that also records the
 * parent and move that first reached them, plus the indices of its newest level. A state new to
 * one side is looked up in the other, and a hit joins the two parent chains into a solution.
 */
#include "state_search.h"

#include <algorithm>
#include <cstddef>

namespace search {
namespace {

// Open addressing: state -> index into parallel arrays of parent index and move.
class Table {
public:
    // The size stays a power of two, which the masks need, and at least twice expected: 1024 gives
    // 2048 slots.
    explicit Table(std::uint64_t expected) {
        std::size_t cap = 1024;
        while (cap < expected * 2)
            cap <<= 1;
        slots_.assign(cap, kEmpty);
    }
    // Index of the state, adding it when new (added set true then).
    std::uint32_t find_or_add(State s, std::uint32_t parent, int move, bool& added) {
        // Growing comes before probing because it moves the slots. At most half of them are ever
        // filled, so a probe always meets an empty one and ends.
        if ((keys_.size() + 1) * 2 > slots_.size()) grow();
        std::size_t mask = slots_.size() - 1;
        std::size_t i = hash(s) & mask;
        while (slots_[i] != kEmpty) {
            // A known state keeps its first parent, which lies on the earliest level, so parent
            // chains stay shortest.
            if (keys_[slots_[i]] == s) {
                added = false;
                return slots_[i];
            }
            i = (i + 1) & mask;
        }
        auto idx = static_cast<std::uint32_t>(keys_.size());
        slots_[i] = idx;
        keys_.push_back(s);
        parent_.push_back(parent);
        move_.push_back(static_cast<std::int16_t>(move));
        added = true;
        return idx;
    }
    bool find(State s, std::uint32_t& idx) const {
        std::size_t mask = slots_.size() - 1;
        std::size_t i = hash(s) & mask;
        while (slots_[i] != kEmpty) {
            if (keys_[slots_[i]] == s) {
                idx = slots_[i];
                return true;
            }
            i = (i + 1) & mask;
        }
        return false;
    }
    std::size_t size() const { return keys_.size(); }
    State key(std::uint32_t i) const { return keys_[i]; }
    std::uint32_t parent(std::uint32_t i) const { return parent_[i]; }
    int move(std::uint32_t i) const { return move_[i]; }

    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    // Two packed states can differ in high bits alone while the mask keeps the low ones, so the
    // high bits are mixed downwards.
    static std::size_t hash(State s) {
        s ^= s >> 33;
        s *= 0xff51afd7ed558ccdULL;
        s ^= s >> 33;
        s *= 0xc4ceb9fe1a85ec53ULL;
        s ^= s >> 33;
        return static_cast<std::size_t>(s);
    }
    // Only slots_ is rebuilt. Indices stay as they are, so parents and the frontiers held by
    // callers remain valid.
    void grow() {
        std::vector<std::uint32_t> bigger(slots_.size() * 2, kEmpty);
        std::size_t mask = bigger.size() - 1;
        for (std::uint32_t idx = 0; idx < keys_.size(); ++idx) {
            std::size_t i = hash(keys_[idx]) & mask;
            while (bigger[i] != kEmpty)
                i = (i + 1) & mask;
            bigger[i] = idx;
        }
        slots_.swap(bigger);
    }
    std::vector<std::uint32_t> slots_;
    std::vector<State> keys_;
    std::vector<std::uint32_t> parent_;
    std::vector<std::int16_t> move_;
};

// The moves run from the root to idx; in the backward table the root is the goal.
std::vector<int> moves_back(const Table& t, std::uint32_t idx) {
    std::vector<int> out;
    while (t.parent(idx) != Table::kNone) {
        out.push_back(t.move(idx));
        idx = t.parent(idx);
    }
    std::reverse(out.begin(), out.end());
    return out;
}

struct Side {
    Table table;
    std::vector<std::uint32_t> frontier;
    int depth = 0;
    explicit Side(std::uint64_t expected) : table(expected) {}
};

}  // namespace

// Reaching max_states without a meeting ends the search with neither found nor exhausted set here.
Result bidirectional(State start, State goal, const Expand& forward, const Expand* backward,
                     std::uint64_t max_states) {
    Result r;
    Side fw(1024), bw(1024);
    bool added = false;
    fw.frontier.push_back(fw.table.find_or_add(start, Table::kNone, -1, added));
    if (backward) bw.frontier.push_back(bw.table.find_or_add(goal, Table::kNone, -1, added));
    // Handled apart because the loop tests only newly added states, and the start is never new
    // again.
    if (start == goal) {
        r.found = true;
        r.explored = 1;
        return r;
    }
    std::vector<Edge> edges;
    for (;;) {
        // The smaller frontier is expanded, with ties going forward. A side that has run dry
        // leaves the work to the other.
        const bool go_back = backward && !bw.frontier.empty() &&
                             (fw.frontier.empty() || bw.frontier.size() < fw.frontier.size());
        if (!go_back && fw.frontier.empty()) {
            r.exhausted = true;
            break;
        }
        Side& me = go_back ? bw : fw;
        const Expand& expand = go_back ? *backward : forward;
        std::vector<std::uint32_t> next;
        bool over = false;
        // Meeting points found on this level; the shortest join wins.
        std::size_t best = SIZE_MAX;
        std::vector<int> best_moves;
        for (std::uint32_t idx : me.frontier) {
            edges.clear();
            expand(me.table.key(idx), edges);
            for (const Edge& e : edges) {
                std::uint32_t child = me.table.find_or_add(e.to, idx, e.move, added);
                if (!added) continue;
                next.push_back(child);
                std::uint32_t meet = 0;
                const bool met = go_back ? fw.table.find(e.to, meet)
                                         : (backward ? bw.table.find(e.to, meet) : e.to == goal);
                if (met) {
                    std::vector<int> a, b;
                    if (go_back) {
                        a = moves_back(fw.table, meet);
                        b = moves_back(bw.table, child);
                    } else {
                        a = moves_back(fw.table, child);
                        if (backward) b = moves_back(bw.table, meet);
                    }
                    // Backward moves were recorded goal-outward; they run towards the goal.
                    std::reverse(b.begin(), b.end());
                    // If the goal side reached the meeting state by 7 and then 3, b came back as
                    // 7, 3 and is played as 3, 7 after the forward part.
                    a.insert(a.end(), b.begin(), b.end());
                    if (a.size() < best) {
                        best = a.size();
                        best_moves = std::move(a);
                    }
                }
                if (fw.table.size() + bw.table.size() >= max_states) over = true;
            }
            // At the bound the level is finished only if a meeting was already found. Otherwise it
            // is dropped and not added to depth, which must count complete levels only.
            if (over && best == SIZE_MAX) break;
        }
        r.explored = fw.table.size() + bw.table.size();
        if (best != SIZE_MAX) {
            ++me.depth;
            r.found = true;
            r.moves = std::move(best_moves);
            break;
        }
        if (over) break;
        ++me.depth;
        me.frontier = std::move(next);
    }
    r.explored = fw.table.size() + bw.table.size();
    r.depth_forward = fw.depth;
    r.depth_backward = bw.depth;
    return r;
}

// States come out in order of depth, the start first at 0. At the bound the states gathered so far
// are returned, so the last level may be partial.
std::vector<Reached> reach(State start, const Expand& forward, int depth, std::uint64_t max_states) {
    Table t(1024);
    bool added = false;
    std::vector<std::uint32_t> frontier{t.find_or_add(start, Table::kNone, -1, added)};
    std::vector<Reached> out{{start, 0}};
    std::vector<Edge> edges;
    for (int d = 1; d <= depth && !frontier.empty(); ++d) {
        std::vector<std::uint32_t> next;
        for (std::uint32_t idx : frontier) {
            edges.clear();
            forward(t.key(idx), edges);
            for (const Edge& e : edges) {
                std::uint32_t child = t.find_or_add(e.to, idx, e.move, added);
                if (!added) continue;
                next.push_back(child);
                out.push_back({e.to, d});
                if (t.size() >= max_states) return out;
            }
        }
        frontier = std::move(next);
    }
    return out;
}

}  // namespace search
