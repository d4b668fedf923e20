// One layer's library whole, with only the layers below it (tests/CMakeLists.txt builds one program per
// layer, LK_LAYER_INDEX naming it). A call from the layer to one above fails to link here, where a full
// program would find the definition. Running it registers the layers it has and resets their state.
#include <cstdio>

#include "platform/core/class_state.h"
#include "platform/render/visuals.h"
#if LK_LAYER_INDEX >= 1
#include "core/register_core.h"
#endif
#if LK_LAYER_INDEX >= 2
#include "outreach/register_outreach.h"
#endif
#if LK_LAYER_INDEX >= 3
#include "rooms/register_rooms.h"
#endif
#if LK_LAYER_INDEX >= 4
#include "items/register_items.h"
#endif
#if LK_LAYER_INDEX >= 5
#include "puzzles/register_puzzles.h"
#endif
#if LK_LAYER_INDEX >= 6
#include "menus/register_menus.h"
#endif
#if LK_LAYER_INDEX >= 7
#include "aids/player_aids.h"
#endif

int main() {
    lk::register_builtin_components();
#if LK_LAYER_INDEX >= 1
    register_core_components();
#endif
#if LK_LAYER_INDEX >= 2
    register_outreach_components();
#endif
#if LK_LAYER_INDEX >= 3
    register_rooms_components();
#endif
#if LK_LAYER_INDEX >= 4
    register_items_components();
#endif
#if LK_LAYER_INDEX >= 5
    register_puzzles_components();
#endif
#if LK_LAYER_INDEX >= 6
    register_menus_components();
#endif
#if LK_LAYER_INDEX >= 7
    aids::register_aids_components();
#endif
    lk::reset_all_class_state();
    std::puts("link: the layer registers and resets with only the layers below it");
    return 0;
}
