/*
 * Connects the item components to the registry, to Global and to the lookup that turns an item
 * number into an icon. That lookup walks the slots under Global's Boxes and reads the item number
 * as a child index within each slot. Start-up and the class-state hook install the same inventory
 * link, so Global reaches the same calls after a reset.
 */
#include "items/register_items.h"

#include <string>

#include "core/global.h"
#include "items/box_add.h"
#include "items/click_fun.h"
#include "items/door_script.h"
#include "items/drop_mark.h"
#include "items/enum_field.h"
#include "items/hit_script.h"
#include "items/inventory_link.h"
#include "items/inventory_script.h"
#include "items/item_checks.h"
#include "items/object_collect.h"
#include "items/property.h"
#include "platform/core/class_state.h"
#include "platform/core/probes.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace {
// The shown icon of `item` in the inventory bar: the newest slot holding it.
lk::Node* item_icon(lk::World& world, int item) {
    ::Global* g = ::Global::find(world);
    // Item numbers start at 1 here; 0 and below find nothing.
    if (!g || !g->Boxes || item <= 0) return nullptr;
    const auto& slots = g->Boxes->children();
    for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
        // A slot marked for destruction is still listed among the children, so it is passed over
        // in favour of an older live one.
        if ((*it)->destroy_pending()) continue;
        lk::Node* icon = (*it)->child(item);
        if (icon && icon->active_in_hierarchy() && icon->get<Inventory_Script>()) return icon;
    }
    return nullptr;
}
}  // namespace

void register_items_components() {
    lk::on_class_state_reset("items", [] { reset_items_class_state(); });
    auto& reg = lk::Registry::instance();
    reg.add<Property>("Property");
    // The bounds 0 to 4 span effectz from None to Blast; a new effect needs the upper bound
    // raised.
    items::add_enum_field(reg.add<Object_Collect>("Object_Collect"), "appear_effect",
                          &Object_Collect::appear_effect, 0, 4);
    reg.add<box_add>("box_add");
    reg.add<Inventory_Script>("Inventory_Script");
    reg.add<DropMark>("DropMark");
    reg.add<AndroidComplete>("AndroidComplete");
    reg.add<Door_script>("Door_script");
    reg.add<Click_fun>("Click_fun");
    items::add_enum_field(reg.add<HitScript>("HitScript"), "Hit_move_type", &HitScript::Hit_move_type, 0, 4);
    register_item_checks();
    Global::inventory_link = &items::inventory_calls();

    Global::reflect_more([](lk::Reflector<Global>& r) {
        r.field("box_add", &Global::box_add);
        r.op("down_arw_fun", &Global::down_arw_fun);
        r.op("up_arw_fun", &Global::up_arw_fun);
    });

    lk::register_item_resolver(item_icon);
}

void reset_items_class_state() {
    Global::inventory_link = &items::inventory_calls();
}
