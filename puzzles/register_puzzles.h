#pragma once
// Registers the puzzle panel components, their content checks and their class-wide state resets.
void register_puzzles_components();

// Their class-wide state back to its initial values, for a fresh process state in tests.
void reset_puzzles_class_state();
