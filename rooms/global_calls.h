#pragma once
// Operations of Global that belong to parts of the game not built yet (ad pacing, coins and hints,
// inventory scrolling). They are reached by their registered names, so each works as soon as its
// owner registers it on Global, with no change here.
#include <string>
#include <string_view>

class Global;

namespace rooms {

// Calls Global's operation `op`; false, with a debug line, while no such operation is registered.
bool call_global(Global& global, std::string_view op, const std::string& argument = "");

}  // namespace rooms
