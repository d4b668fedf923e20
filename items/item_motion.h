#pragma once
// The few animations the item components ask for, in one place, so each component states what moves
// and for how long and the tween engine's details stay here.
#include <vector>

#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/math/vec.h"
#include "platform/tween/tween.h"

namespace lk {
class Sprite;
}

namespace items::motion {

void move_local(lk::Node& n, lk::Vec3 to, float seconds);
void move_local_y(lk::Node& n, float y, float seconds);
void scale_local(lk::Node& n, lk::Vec3 to, float seconds);
void fade(lk::Sprite& s, float to, float seconds);
// Puts `n` where its running animations would leave it, and stops them.
void finish(lk::Node& n);

// One step of a chain: a node's local position or scale, one after the other.
struct Step {
    enum class Kind { move, scale };
    lk::Ref<lk::Node> node;
    Kind kind = Kind::move;
    lk::Vec3 to{};
    float seconds = 0;
};
// `keep_alive`: the chain stays in the engine after it finished (it can be replayed).
lk::Sequence chain(lk::Node& owner, std::vector<Step> steps, bool keep_alive = false);

}  // namespace items::motion
