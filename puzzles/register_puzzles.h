#pragma once
// Registers the puzzle panel components and their content checks; each class's class-wide state resets
// with its registration (lk::Registry::add).
void register_puzzles_components();
