#include "items/inventory_link.h"

#include "core/game_util.h"
#include "core/global.h"
#include "items/box_add.h"
#include "platform/core/world.h"

namespace items {

bool InventoryCalls::remove_box(Global& g, int position) {
    // The scene's bar: Global's box_add field, else the first active one.
    ::box_add* bar = g.has_world() ? game::held_or_first_active(g.world(), g.box_add) : nullptr;
    if (bar) bar->i_remove_at(position);
    return bar != nullptr;
}

InventoryCalls& inventory_calls() {
    static InventoryCalls calls;
    return calls;
}

}  // namespace items
