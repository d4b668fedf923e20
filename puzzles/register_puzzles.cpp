#include "puzzles/register_puzzles.h"

#include "platform/core/class_state.h"
#include "platform/core/registry.h"
#include "puzzles/number_lock.h"
#include "puzzles/swap_all_in_one.h"

// One line per kind in each function below.
void register_puzzles_components() {
    lk::on_class_state_reset("puzzles", [] { reset_puzzles_class_state(); });
    auto& reg = lk::Registry::instance();
    reg.add<NumberLock>("NumberLock");
    puzzles::add_fault_rule<NumberLock>(puzzles::find_number_lock_faults);
    reg.add<Swap_All_in_One>("Swap_All_in_One");
    puzzles::add_fault_rule<Swap_All_in_One>(puzzles::find_swap_board_faults);
}

void reset_puzzles_class_state() {
    NumberLock::reset_class_state();
    Swap_All_in_One::reset_class_state();
}
