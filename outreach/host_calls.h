#pragma once
// The calls a host page makes into the game: a listed Global method by name, with at most one argument.
// Anything else (an unlisted name, an argument the method does not take, a number that is not a whole
// 32-bit number, a text holding a control character) is ignored with a warning line, so a host can never
// reach the rest of the game.
#include <string_view>

namespace lk {
class RepeatedWarnings;
class World;
}  // namespace lk

namespace outreach {

// The argument a host method takes.
enum class HostArgument { none, number, text };

// The method's argument kind; false when `method` is not one the host may call.
bool host_method(std::string_view method, HostArgument& kind);

// Calls `method` on the scene's Global. False (and a warning line) when it was ignored. Names and texts
// are compared and taken whole; a text with a control character is ignored. With `warnings`, a flood of
// ignored calls is written in short through it.
bool call_from_host(lk::World& world, std::string_view method, std::string_view argument, bool has_argument,
                    lk::RepeatedWarnings* warnings = nullptr);

}  // namespace outreach
