/*
 * Turns comma-separated setting text into numbers for the panels, strictly for lock answers and
 * more loosely for board lists. Both parsers give up on the whole list at the first bad entry, so
 * a caller gets either the full list or nothing, and an empty list is a valid result distinct from
 * nothing.
 */
#include "puzzles/puzzle_text.h"

#include <charconv>

#include "rooms/scene_util.h"

namespace puzzles {

namespace {
// A decimal integer, a minus sign allowed, nothing else.
std::optional<std::int32_t> signed_number(std::string_view s) {
    // from_chars takes no plus sign and skips no spaces, and a number too large for 32 bits sets
    // ec, so those give nothing too.
    if (s.empty() || (s.size() == 1 && s[0] == '-')) return std::nullopt;
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}
}  // namespace

std::optional<std::vector<std::int32_t>> parse_lock_answer(std::string_view text) {
    std::vector<std::int32_t> out;
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        // Text left without a closing comma fails: "2,0,1" reads 2 and 0, then stops at "1".
        if (comma == std::string_view::npos) return std::nullopt;
        auto v = signed_number(text.substr(0, comma));
        if (!v) return std::nullopt;
        out.push_back(*v);
        text.remove_prefix(comma + 1);
    }
    return out;
}

std::optional<std::vector<std::int32_t>> parse_board_list(std::string_view text) {
    std::vector<std::int32_t> out;
    if (!text.empty() && text.back() == ',') text.remove_suffix(1);
    if (text.find_first_not_of(" \t") == std::string_view::npos) return out;
    std::size_t start = 0;
    // Equality lets the entry after the last comma be read; start passes the size only once that
    // entry is done.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        auto v = rooms::parse_number(text.substr(start, comma - start));
        if (!v) return std::nullopt;
        out.push_back(*v);
        start = comma + 1;
    }
    return out;
}

}  // namespace puzzles
