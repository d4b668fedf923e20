#pragma once
// Small node helpers shared by the room and view components: content may leave out any optional
// child, so every lookup tolerates a missing node.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_util.h"
#include "platform/core/node.h"

namespace rooms {

using game::child_of;
using game::path_of;
using game::set_active;

// A whole decimal number of ASCII digits, spaces around it allowed ("" or "7x" are not numbers).
std::optional<std::int32_t> parse_number(std::string_view text);

// The pieces of a comma-separated list of numbers; a piece that is not a number is reported with
// `what` and skipped.
std::vector<std::int32_t> parse_number_list(std::string_view text, std::string_view what);

}  // namespace rooms
