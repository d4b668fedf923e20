#pragma once
// Registers the service components (the ad manager, screen capture) and their Global fields and
// operations.
void register_outreach_components();
// Their class-wide state back to its initial values (fresh process state).
void reset_outreach_class_state();
