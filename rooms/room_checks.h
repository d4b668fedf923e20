#pragma once
// Content rules of the room components: background, hotspot and inner-view numbers, their clue
// lists and conditions, and the steps they add to the progress model.
void register_room_checks();
