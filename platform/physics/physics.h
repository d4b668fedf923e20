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
class Node;
class BoxCollider;

class Physics {
public:
    explicit Physics(World& w) : world_(w) {}

    // Every active, enabled collider containing the point, the one that takes the pointer first:
    // highest sorting order, ties to the later one in tree order. Answered from a grid of the boxes,
    // made again after the scene changed; a box moved or resized since is looked at on its own, so a
    // move is seen at once.
    std::vector<BoxCollider*> colliders_at(Vec2 world_point) const;
    BoxCollider* collider_at(Vec2 world_point) const;

    // Reports trigger enter/exit for pairs (one of them a trigger) whose overlap changed while one of
    // them moved; a pair also exits when either side is hidden, disabled or destroyed. Only colliders
    // that moved or were resized since the last step are looked at, so a still scene costs nothing
    // however many boxes it has.
    void step();

private:
    friend class World;
    friend class BoxCollider;
    // A node carrying colliders was moved, or a collider resized: it is looked at again.
    void node_moved(Node& n);
    void note(BoxCollider& c);
    void trigger_changed(BoxCollider& c);

    struct Pair {
        Ref<BoxCollider> a, b;
    };
    // The grid over the live colliders' bounding boxes; cells list colliders in tree order.
    struct Grid {
        std::uint64_t structure = 0;
        std::uint32_t build = 0;  // colliders listed or placed by this build carry its number
        std::shared_ptr<const std::vector<Ref<BoxCollider>>> list;
        Vec2 origin{}, cell{1, 1};
        int nx = 0, ny = 0;
        // Cell k lists items[start[k] .. start[k + 1]): one allocation however many cells.
        std::vector<std::uint32_t> start, items;
        // Listed colliders moved or resized since the build: their cells may be wrong. The triggers
        // among them once more, for the boxes that can meet only triggers.
        std::vector<Ref<BoxCollider>> displaced, displaced_triggers;
    };
    // Made again after the scene changed, or when asked.
    const Grid& grid(bool again = false) const;
    // Calls fn(index) for every listed collider (or trigger) whose box may overlap [lo, hi], each once.
    template <class Fn>
    void near_box(const Grid& g, Vec2 lo, Vec2 hi, bool triggers_only, Fn&& fn) const;

    World& world_;
    std::vector<Pair> touching_;
    std::vector<Ref<BoxCollider>> noted_;  // moved or resized since the last step
    std::uint64_t step_count_ = 0;
    std::uint64_t stepped_structure_ = 0;
    mutable std::uint64_t visit_ = 0;
    mutable Grid grid_;
};

}  // namespace lk
