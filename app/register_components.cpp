#include "app/register_components.h"

#include "aids/player_aids.h"
#include "core/register_core.h"
#include "items/register_items.h"
#include "menus/register_menus.h"
#include "outreach/register_outreach.h"
#include "platform/render/visuals.h"
#include "puzzles/register_puzzles.h"
#include "rooms/register_rooms.h"

namespace lk {

void register_all_components() {
    register_builtin_components();
    register_core_components();
    register_outreach_components();
    register_rooms_components();
    register_items_components();
    register_puzzles_components();
    register_menus_components();
    aids::register_aids_components();
    // Each game folder adds its own registration call here, in layer order.
}

}  // namespace lk
