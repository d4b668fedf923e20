/*
 * Runs node animations through the tweens of the node's world; a node without a world takes its
 * end value at once.
 */
#include "rooms/view_tweens.h"

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/tween/tweens.h"

namespace rooms {

void scale_to(lk::Node& node, lk::Vec3 to, float seconds) {
    if (!node.world()) {
        node.set_local_scale(to);
        return;
    }
    // A press and its release may overlap: the newer size wins outright.
    node.world()->tweens().kill(node);
    node.world()->tweens().scale(node, to, seconds);
}

void move_local_to(lk::Node& node, lk::Vec3 to, float seconds) {
    if (!node.world()) {
        node.set_local_position(to);
        return;
    }
    // Nothing is killed here: Zoom_Touch::play_ending calls scale_to just before this on the same
    // node, and a kill would cut that scaling off.
    node.world()->tweens().move(node, to, seconds, lk::Space::local);
}

void stop_tweens(lk::Node& node) {
    if (node.world()) node.world()->tweens().kill(node);
}

}  // namespace rooms
