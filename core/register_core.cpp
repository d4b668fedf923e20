/*
 * Enters the core's component classes in the registry under their string names and hooks up the
 * core's content checks, expectation resolver and state digest.
 */
#include "core/register_core.h"

#include "core/audio_manager.h"
#include "core/core_checks.h"
#include "core/global.h"
#include "core/scene_resources.h"
#include "core/state_probe.h"
#include "core/title.h"
#include "platform/core/probes.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

void register_core_components() {
    auto& reg = lk::Registry::instance();
    reg.add<Global>("Global");
    reg.add<Title>("Title");
    reg.add<AudioManager>("AudioManager");
    reg.add<Custom_Script>("Custom_Script");
    reg.add<SimpleRectangle>("SimpleRectangle");
    reg.add<particle_size_change>("particle_size_change");
    reg.add<Auto_Align>("Auto_Align");
    content::register_core_checks();

    // Item icons for `drag item:N` are found by the inventory bar's own resolver.
    lk::register_world_expect_resolver("core", global_field);
    // The digest does not use the world it is given, because global_state_groups takes no
    // argument.
    lk::register_state_digest("core", [](lk::World&) { return global_state_groups(); });
}
