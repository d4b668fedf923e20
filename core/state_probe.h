#pragma once
// The replay probe for Global: the value of a field as text, or nothing for a name it does not know.
//   a class-wide member, by the name in its group's member table (core/global_state.h):
//     "current_bg" -> "1", "screen_fit" -> "0.01", "inv_arr" -> "0,0,0,0,0,12", "ibox_pos" -> "0,0,0",
//     "current_zoom_mc" -> the node's path ("none" when unset), "game_icon_arr" -> "Icon_Link,...";
//     a list or flag array entry by index: "obj_arr[12]" -> "true", "inv_arr[5]" -> "12" ("none" past
//     the end); a flag array answers by index only;
//   "Title.alert_display";
//   a plain field of the Global on the world's root, as it is reflected: "testing", "game_name", ...
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lk {
class World;
}

std::optional<std::string> global_field(lk::World& world, const std::string& field);

// Every group of Global's class-wide state ("saved", "navigation", ...) as text, one member a line,
// for the walkthrough pins (lk::register_state_digest).
std::vector<std::pair<std::string, std::string>> global_state_groups();
