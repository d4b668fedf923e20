#pragma once
// Whether an address would show a player a page: an empty one opens nothing, and one on a name set
// aside for examples and tests (example.com, .example, .test, .invalid, localhost) is a stand-in a
// build has not replaced yet.
#include <string>

namespace game {

bool leads_somewhere(const std::string& address);

}  // namespace game
