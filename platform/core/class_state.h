#pragma once
// Class-wide state (shared by all instances of a class) registers how to return to its initial values,
// so every test, or a fresh session in the same process, starts from a clean process state.
#include <string>

namespace lk {

// Registering under a key already present replaces it, so registration may run more than once.
void on_class_state_reset(const std::string& key, void (*reset)());
// Runs every registered reset, in registration order.
void reset_all_class_state();

}  // namespace lk
