#pragma once
// Registers the service components (screen capture) and their Global fields.
void register_services_components();
// Their class-wide state back to its initial values (fresh process state).
void reset_services_class_state();
