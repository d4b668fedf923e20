#pragma once
// The few animations the room and view components play, in one place.
#include "platform/math/vec.h"

namespace lk {
class Node;
}

namespace rooms {

// Local scale of `node` to `to` over `seconds`; stops the node's running animations first.
void scale_to(lk::Node& node, lk::Vec3 to, float seconds);
// Local position of `node` to `to` over `seconds`, beside any other animation of the node.
void move_local_to(lk::Node& node, lk::Vec3 to, float seconds);
// Stops every animation of `node` where it stands (before a size is snapped).
void stop_tweens(lk::Node& node);

}  // namespace rooms
