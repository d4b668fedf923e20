// The shortcut the per-layer link check stops: code in core calling the ad services directly instead
// of through Global::ads_link. The declaration is written out because core may not include outreach/
// (the layer arrows refuse it), so only the link can catch the call. Built only by the
// link_core_refuses_an_upward_call test, which expects the link to fail.
#include "core/global.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"

namespace more_games {
void apply_link_settings(const lk::Settings& settings);
}

void upward_call(Global& g) {
    if (Global::Score < 0) more_games::apply_link_settings(g.world().settings());
}
