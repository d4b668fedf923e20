#pragma once
// Small node helpers shared by the item components: numbers read from node names, paths that may be
// missing, and switching visuals and colliders on nodes that may lack them.
#include <optional>
#include <string_view>

#include "core/game_util.h"
#include "platform/math/vec.h"

namespace lk {
class Node;
class World;
class BoxCollider;
class Sprite;
}  // namespace lk
class Global;

namespace items {

// The decimal number that makes up `name` from character `from` on (0-based); nothing when that part
// is empty, holds anything but ASCII digits, or is too long to be a content number.
std::optional<int> number_in_name(std::string_view name, std::size_t from);

// The Global on the world's root node, or null.
::Global* find_global(lk::World& world);

// The node at `path` below `base`, or null (also when base is null).
lk::Node* at(lk::Node* base, std::string_view path);
using game::set_active;
lk::BoxCollider* collider_of(lk::Node* n);
void set_collider(lk::Node* n, bool on);
void set_sprite(lk::Node* n, bool on);
// A box collider on `n`: its own, or a new one of `size`.
lk::BoxCollider& ensure_collider(lk::Node& n, lk::Vec2 size);

// Euler angles in [0, 360), as a node's rotation is reported.
lk::Vec3 normalized_angles(lk::Vec3 euler);

}  // namespace items
