/*
 * Reads hand-typed numbers out of scene text; the list form cuts at commas and leaves trimming and
 * validation of each piece to parse_number.
 */
#include "rooms/scene_util.h"

#include <charconv>

#include "platform/log/log.h"

namespace rooms {

std::optional<std::int32_t> parse_number(std::string_view text) {
    // Content is typed by hand: "3, 7" means 3 and 7.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    // Keeps out signs: from_chars would accept "-3".
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Catches overflow: "2147483648" is all digits but does not fit in 32 bits.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<std::int32_t> parse_number_list(std::string_view text, std::string_view what) {
    std::vector<std::int32_t> out;
    std::size_t start = 0;
    // With <=, the piece after a final comma is read too: "3,7," gives 3 and 7 and a warning for
    // the empty third piece.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        std::string_view piece = text.substr(start, comma - start);
        if (auto n = parse_number(piece))
            out.push_back(*n);
        else
            lk::log::warning(std::string(what) + ": \"" + std::string(piece) + "\" is not a number; skipped");
        start = comma + 1;
    }
    return out;
}

}  // namespace rooms
