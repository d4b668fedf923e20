#pragma once
namespace lk {
// Registers every component class the scene files may name: the platform's own and the game's.
void register_all_components();
}  // namespace lk
