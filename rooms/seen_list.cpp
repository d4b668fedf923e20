/*
 * Splits the list with parse_number_list and sets each number in Global::seen_arr, relying on set
 * to return false for a number outside the array.
 */
#include "rooms/seen_list.h"

#include <string>

#include "core/global.h"
#include "platform/log/log.h"
#include "rooms/scene_util.h"

namespace rooms {

void set_seen_list(Global& global, std::string_view list, std::string_view what) {
    for (std::int32_t n : parse_number_list(list, what)) {
        if (!Global::seen_arr.set(n)) {
            lk::log::warning(std::string(what) + ": clue " + std::to_string(n) +
                             " is outside 0..314; skipped");
            continue;
        }
        global.SaveGame();
    }
}

}  // namespace rooms
