#pragma once
// Content rules of the item components: item, door and target numbers, item lists and conditions,
// the pictures an item needs, and the steps they add to the progress model.
void register_item_checks();
