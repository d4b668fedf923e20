/*
 * Registers a spot's fields, of which Bg_Enter reads the end condition and scale to place its
 * markers.
 */
#include "rooms/area_show.h"

#include "core/global.h"
#include "platform/core/world.h"

void Area_Show::reflect(lk::Reflector<Area_Show>& r) {
    r.field("zoom_view_end", &Area_Show::zoom_view_end);
    r.field("scale", &Area_Show::scale);
    r.field("area_num", &Area_Show::area_num);
}

void Area_Show::on_start() {
    Global = Global::find(world());
}
