#pragma once
// Registers Global's side-menu, popup and purse operations under the names scenes and the host use,
// and installs the menus' link for the lower layers.
void register_menus_components();
// Puts the menus' link back (over any stand-in a test installed).
void reset_menus_class_state();
