/*
 * Makes the five room components known to the registry by name, hooks up their content rules
 * through register_room_checks, and adds Zoom_Touch to the fields that Global reflects.
 */
#include "rooms/register_rooms.h"

#include "core/global.h"
#include "platform/core/registry.h"
#include "rooms/area_show.h"
#include "rooms/bg_enter.h"
#include "rooms/bgmove.h"
#include "rooms/container_zoom.h"
#include "rooms/room_checks.h"
#include "rooms/zoom_touch.h"

void register_rooms_components() {
    auto& reg = lk::Registry::instance();
    reg.add<Bg_Enter>("Bg_Enter");
    reg.add<Bgmove>("Bgmove");
    reg.add<Area_Show>("Area_Show");
    reg.add<Zoom_Touch>("Zoom_Touch");
    reg.add<Container_Zoom>("Container_Zoom");
    register_room_checks();
    Global::reflect_more([](lk::Reflector<Global>& r) { r.field("Zoom_Touch", &Global::Zoom_Touch); });
}
