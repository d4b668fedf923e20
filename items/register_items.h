#pragma once
// Registers the item components (property record, pickup, inventory bar, item use, doors, boards, click
// actions), Global's scroll operations and the replay's item resolver.
void register_items_components();
// Puts the items' link back (over any stand-in a test installed); each class's class-wide state resets
// with its registration (lk::Registry::add).
void reset_items_class_state();
