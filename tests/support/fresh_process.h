#pragma once
// A test starts the game as a new process would: every component class registered and every
// class-wide field at its initial value (the resets each folder registers).
#include "app/register_components.h"
#include "platform/core/class_state.h"

namespace lk::test {

inline void fresh_process() {
    register_all_components();
    reset_all_class_state();
}

}  // namespace lk::test
