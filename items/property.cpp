/*
 * Publishes a node record's fields by name and fills its layout fields from the node when it
 * starts, leaving the other slots alone.
 */
#include "items/property.h"

#include "core/global.h"
#include "items/item_nodes.h"
#include "platform/core/world.h"
#include "platform/render/visuals.h"

void Property::reflect(lk::Reflector<Property>& r) {
    r.field("val", &Property::val);
    r.field("pro", &Property::pro);
    r.field("pos", &Property::pos);
    r.field("row", &Property::row);
    r.field("col", &Property::col);
    r.field("have_box", &Property::have_box);
    r.field("scale", &Property::scale);
    r.field("position", &Property::position);
    r.field("rotation", &Property::rotation);
    r.field("sort_order", &Property::sort_order);
    r.field("id", &Property::id);
    r.field("clip_mc", &Property::clip_mc);
    r.field("rot_val", &Property::rot_val);
}

void Property::on_start() {
    Global = items::find_global(world());
    // Scale, position and rotation lose any value they held before this point.
    scale = node().local_scale();
    position = node().local_position();
    rotation = items::normalized_angles(node().local_rotation());
    // Without a Sprite, sort_order keeps its earlier value, 0 by default.
    if (auto* sprite = node().get<lk::Sprite>()) sort_order = sprite->order;
}
