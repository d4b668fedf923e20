/*
 * Searches the 12! arrangements breadth first, using the rank of an arrangement as its index into
 * a table of one-byte distances. There is no queue: each level scans the whole table for entries
 * at the current distance, unranks them, tries the moves and marks new results one further. No
 * path is stored; once the goal was seen, it is rebuilt by stepping from the goal through falling
 * distances.
 */
#include "perm_bfs.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace search {
namespace {

constexpr int kN = 12;
constexpr std::uint8_t kUnseen = 0xFF;

// Each digit counts the unused pieces smaller than the one in this slot, in bases 12, 11, .. 1.
// The identity gives 0, and swapping its last two pieces gives 1. p must hold each piece exactly
// once.
std::uint64_t rank(const Perm& p) {
    std::uint64_t r = 0;
    unsigned used = 0;
    for (int i = 0; i < kN; ++i) {
        unsigned v = static_cast<unsigned>(p[static_cast<std::size_t>(i)]);
        unsigned smaller_free = v - static_cast<unsigned>(std::popcount(used & ((1u << v) - 1)));
        r = r * static_cast<std::uint64_t>(kN - i) + smaller_free;
        used |= 1u << v;
    }
    return r;
}

Perm unrank(std::uint64_t r) {
    std::array<unsigned, kN> digit{};
    for (int i = kN - 1; i >= 0; --i) {
        std::uint64_t base = static_cast<std::uint64_t>(kN - i);
        digit[static_cast<std::size_t>(i)] = static_cast<unsigned>(r % base);
        r /= base;
    }
    Perm p{};
    unsigned used = 0;
    for (int i = 0; i < kN; ++i) {
        unsigned k = digit[static_cast<std::size_t>(i)];
        unsigned free_mask = ~used & ((1u << kN) - 1);
        // Clearing the lowest set bit k times leaves the wanted piece lowest: free bits 1101 with
        // k = 1 become 1100, which is piece 2.
        for (unsigned j = 0; j < k; ++j)
            free_mask &= free_mask - 1;
        unsigned v = static_cast<unsigned>(std::countr_zero(free_mask));
        p[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(v);
        used |= 1u << v;
    }
    return p;
}

std::uint64_t factorial(int n) {
    std::uint64_t f = 1;
    for (int i = 2; i <= n; ++i)
        f *= static_cast<std::uint64_t>(i);
    return f;
}

}  // namespace

PermResult perm_bfs(const Perm& start, const Perm& goal, const PermPuzzle& p, bool stop_at_goal) {
    PermResult res;
    const std::uint64_t total = factorial(kN);
    std::vector<std::uint8_t> dist(total, kUnseen);
    const std::uint64_t goal_rank = rank(goal);
    dist[rank(start)] = 0;
    res.reachable = 1;
    bool goal_seen = rank(start) == goal_rank;
    int level = 0;
    // The cap of 250 keeps distances clear of kUnseen. The level on which the goal turns up is
    // still finished, so reachable counts it whole.
    for (bool grew = true; grew && !(goal_seen && stop_at_goal) && level < 250; ++level) {
        grew = false;
        for (std::uint64_t r = 0; r < total; ++r) {
            if (dist[r] != level) continue;
            Perm cur = unrank(r);
            Perm next{};
            for (int m = 0; m < p.move_count; ++m) {
                if (!p.apply(cur, m, next)) continue;
                std::uint64_t nr = rank(next);
                if (dist[nr] != kUnseen) continue;
                dist[nr] = static_cast<std::uint8_t>(level + 1);
                ++res.reachable;
                grew = true;
                if (nr == goal_rank) goal_seen = true;
            }
        }
        if (grew) res.depth = level + 1;
    }
    res.found = goal_seen;
    if (!goal_seen) return res;
    // Walk back from the goal one level at a time.
    Perm cur = goal;
    for (int d = dist[goal_rank]; d > 0; --d) {
        bool stepped = false;
        for (int m = 0; m < p.move_count && !stepped; ++m) {
            Perm before{}, check{};
            p.unapply(cur, m, before);
            if (dist[rank(before)] != d - 1) continue;
            if (!p.apply(before, m, check) || check != cur) continue;
            res.moves.push_back(m);
            cur = before;
            stepped = true;
        }
        if (!stepped) break;  // cannot happen for a consistent puzzle
    }
    std::reverse(res.moves.begin(), res.moves.end());
    return res;
}

}  // namespace search
