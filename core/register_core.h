#pragma once
// Registers the game core's component classes and its replay resolvers.
void register_core_components();
