#pragma once
// Registers the room and view components (backgrounds, arrows, zoom views, containers and the clue
// book) and their Global fields.
// Each class's class-wide state resets with its registration (lk::Registry::add).
void register_rooms_components();
