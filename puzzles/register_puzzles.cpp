#include "puzzles/register_puzzles.h"

#include "platform/core/class_state.h"
#include "platform/core/registry.h"
#include "puzzles/number_lock.h"

// One line per kind in each function below.
void register_puzzles_components() {
    lk::on_class_state_reset("puzzles", [] { reset_puzzles_class_state(); });
    auto& reg = lk::Registry::instance();
    reg.add<NumberLock>("NumberLock");
    puzzles::add_fault_rule<NumberLock>(puzzles::find_number_lock_faults);
}

void reset_puzzles_class_state() {
    NumberLock::reset_class_state();
}
