#pragma once
// Content checks of the game as a whole: what conditions name exists, the game can be finished from a
// new game, the progress count adds up, and the sounds the game plays are in the sound table.
namespace content {
void register_core_checks();
}  // namespace content
