/*
 * Enters each puzzle kind in the registry under its class name and attaches its content rules. The
 * name strings are what the registry knows the classes by, so they must stay as they are when a
 * class is renamed.
 */
#include "puzzles/register_puzzles.h"

#include "platform/core/registry.h"
#include "puzzles/clock_two_sides.h"
#include "puzzles/find_same.h"
#include "puzzles/move_puzzle1.h"
#include "puzzles/move_row_col.h"
#include "puzzles/number_lock.h"
#include "puzzles/swap_all_in_one.h"
#include "puzzles/swap_move.h"
#include "puzzles/swap_move1.h"

// One line per kind in each function below.
void register_puzzles_components() {
    auto& reg = lk::Registry::instance();
    reg.add<NumberLock>("NumberLock");
    // The finder is a template argument and must take this kind and a PanelFaults list. The call
    // adds the kind's progress rule as well, so a separate add_progress_rule would register that
    // twice.
    puzzles::add_fault_rule<NumberLock, puzzles::find_number_lock_faults>();
    reg.add<Swap_All_in_One>("Swap_All_in_One");
    puzzles::add_fault_rule<Swap_All_in_One, puzzles::find_swap_board_faults>();
    reg.add<Swap_Move>("Swap_Move");
    puzzles::add_fault_rule<Swap_Move, puzzles::find_swap_move_faults>();
    reg.add<move_puzzle1>("move_puzzle1");
    puzzles::add_fault_rule<move_puzzle1, puzzles::find_move_puzzle1_faults>();
    reg.add<Move_Row_Col>("Move_Row_Col");
    puzzles::add_fault_rule<Move_Row_Col, puzzles::find_move_row_col_faults>();
    reg.add<Clock_two_sides>("Clock_two_sides");
    puzzles::add_fault_rule<Clock_two_sides, puzzles::find_clock_two_sides_faults>();
    reg.add<FindSame>("FindSame");
    puzzles::add_fault_rule<FindSame, puzzles::find_find_same_faults>();
    reg.add<Swap_Move1>("Swap_Move1");
    puzzles::add_fault_rule<Swap_Move1, puzzles::find_swap_move1_faults>();
}
