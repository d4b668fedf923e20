#pragma once
// Point queries over box colliders, and trigger enter/exit between overlapping boxes.
#include <array>
#include <cstdint>
#include <memory>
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
    // highest sorting order, ties to the later one in tree order. Answered from a grid of the boxes,
    // made again only after something moved or the scene changed (a box resized in place is seen
    // from the next step on).
    std::vector<BoxCollider*> colliders_at(Vec2 world_point) const;
    BoxCollider* collider_at(Vec2 world_point) const;

    // Reports trigger enter/exit for pairs (one of them a trigger) whose overlap changed while one of
    // them moved; a pair also exits when either side is hidden, disabled or destroyed. A collider
    // whose node did not move costs a comparison.
    void step();

private:
    struct Pair {
        Ref<BoxCollider> a, b;
    };
    // The grid over the live colliders' bounding boxes; cells list colliders in tree order.
    struct Grid {
        std::uint64_t structure = 0, transform = 0;
        std::shared_ptr<const std::vector<Ref<BoxCollider>>> list;
        Vec2 origin{}, cell{1, 1};
        int nx = 0, ny = 0;
        // Cell k lists items[start[k] .. start[k + 1]): one allocation however many cells.
        std::vector<std::uint32_t> start, items;
    };
    const Grid& grid() const;

    World& world_;
    std::vector<Pair> touching_;
    std::uint64_t step_count_ = 0;
    mutable Grid grid_;
};

}  // namespace lk
