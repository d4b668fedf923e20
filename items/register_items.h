#pragma once
// Registers the item components (property record, pickup, inventory bar, item use, doors, boards, click
// actions), Global's scroll operations and the replay's item resolver.
void register_items_components();
// Class-wide state of the item components back to its initial values (fresh process state).
void reset_items_class_state();
