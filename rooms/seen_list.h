#pragma once
// Marking clues seen from a comma-separated list in scene content.
#include <string_view>

class Global;

namespace rooms {

// Sets seen_arr at every number of `list`, saving after each one; pieces that are not numbers or
// fall outside the flag array are reported and skipped, never written.
void set_seen_list(Global& global, std::string_view list, std::string_view what);

}  // namespace rooms
