#pragma once
// Point queries over box colliders, and trigger enter/exit between overlapping boxes.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/vec.h"

namespace lk {

class World;
class BoxCollider;

class Physics {
public:
    explicit Physics(World& w) : world_(w) {}

    // Every active, enabled collider containing the point, the one that takes the pointer first:
    // highest sorting order, ties to the later one in tree order.
    std::vector<BoxCollider*> colliders_at(Vec2 world_point) const;
    BoxCollider* collider_at(Vec2 world_point) const;

    // Reports trigger enter/exit for pairs (one of them a trigger) whose overlap changed while one of
    // them moved; a pair also exits when either side is hidden, disabled or destroyed.
    void step();

private:
    struct Pair {
        Ref<BoxCollider> a, b;
    };
    World& world_;
    std::vector<Pair> touching_;
    std::uint64_t step_count_ = 0;
};

}  // namespace lk
