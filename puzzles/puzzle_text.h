#pragma once
// Number lists written in puzzle settings: a lock's answer ("2,0,1,": each entry followed by a
// comma) and the comma lists of a board ("3,7", one trailing comma allowed). Nothing on a list that
// does not parse, so a content fault never turns into a wrong number.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace puzzles {

// "2,0,1," -> {2, 0, 1}; "" -> {}; "2,0,1" or "2,,1," -> nothing.
std::optional<std::vector<std::int32_t>> parse_lock_answer(std::string_view text);

// "3, 7" or "3,7," -> {3, 7}; "" -> {}; "3,x" -> nothing.
std::optional<std::vector<std::int32_t>> parse_board_list(std::string_view text);

}  // namespace puzzles
