#pragma once
// What in the current view would answer a tap now, asked of the same tests the game's own press and
// release handlers make, so an aid never points at something a tap would not do.
#include <vector>

#include "platform/core/object.h"
#include "platform/math/vec.h"

namespace lk {
class World;
class Node;
class BoxCollider;
}  // namespace lk

namespace aids {

enum class TapKind {
    arrow,    // turns to another background
    hotspot,  // opens its close-up
    item,     // is picked up
    door,     // opens
    target,   // takes the held item
    button,   // a button of the view (close, lock keys, skip)
    piece,    // a piece of the open puzzle
    icon,     // an item in the inventory bar
};

struct TapTarget {
    lk::Ref<lk::Node> node;
    TapKind kind = TapKind::button;
    lk::Vec2 point;  // world point where a tap reaches this node first
    lk::Vec2 half;   // half the width and height of its box, in world units
};

// Every target of the current view in reading order (top row first, left to right), then the
// inventory's items from the top. A target the held item fits is listed only with `held_item` not
// 0. Nothing while a menu, a popup or the title page covers the play screen.
std::vector<TapTarget> tap_targets(lk::World& world, int held_item);

// Kinds that a hint marker shows: places to find; buttons, puzzle pieces and the bar are in plain
// sight, and marking pieces would tell a puzzle's answer.
bool shows_marker(TapKind kind);

const char* kind_name(TapKind kind);

// Half the width and height of a box collider's world bounds.
lk::Vec2 box_half_size(const lk::BoxCollider& c);

}  // namespace aids
