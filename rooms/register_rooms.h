#pragma once
// Registers the room and view components (backgrounds, arrows, zoom views, containers and the clue
// book) and their Global fields.
void register_rooms_components();

// Their class-wide state back to its initial values, for a fresh process state in tests.
void reset_rooms_class_state();
