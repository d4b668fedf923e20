#pragma once
// Content checks of the side menu and the popups: scene buttons that name a node name one that exists,
// and paid helps carry a price.
void register_menu_checks();
