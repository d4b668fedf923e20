#pragma once
// Registers outreach's components (the ad manager, screen capture, push, the dialog page) and their
// Global fields and operations.
void register_outreach_components();
// Puts outreach's link back (over any stand-in a test installed); each class's class-wide state resets
// with its registration (lk::Registry::add).
void reset_outreach_class_state();
