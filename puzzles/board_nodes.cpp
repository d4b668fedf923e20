/*
 * Finds numbered pieces and their records, gives them colliders, restacks their pictures and works
 * out positions for moves. Position helpers fall back sensibly: to the node's own position without
 * a started record, to world space without a parent.
 */
#include "puzzles/board_nodes.h"

#include "items/item_nodes.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/visuals.h"
#include "platform/tween/tweens.h"

namespace puzzles {

lk::Node* piece(const lk::Node& panel, int i) {
    return panel.find_child("b" + std::to_string(i));
}

Property* property_of(const lk::Node* n) {
    return n ? n->get<Property>() : nullptr;
}

Property& ensure_property(lk::Node& n) {
    if (auto* p = n.get<Property>()) return *p;
    return n.add<Property>();
}

void ensure_box(lk::Node& n) {
    if (n.get<lk::BoxCollider>()) return;
    auto* sprite = n.get<lk::Sprite>();
    items::ensure_collider(n, sprite ? sprite->local_size() : lk::Vec2{1, 1});
}

namespace {
// Recurses through the whole subtree, so nested marks shift with the piece as well.
void shift_orders(lk::Node& n, int by) {
    if (auto* s = n.get<lk::Sprite>()) s->order += by;
    if (auto* i = n.get<lk::Image>()) i->order += by;
    if (auto* t = n.get<lk::TextLabel>()) t->order += by;
    for (const auto& c : n.children())
        shift_orders(*c, by);
}
}  // namespace

void set_order(lk::Node* n, int order) {
    auto* s = n ? n->get<lk::Sprite>() : nullptr;
    // Shifts by the difference, so the gaps inside a piece survive: with the sprite at 2 and a
    // label at 3, order 10 adds 8 and gives 10 and 11. Without a sprite on the node itself,
    // nothing moves.
    if (s && s->order != order) shift_orders(*n, order - s->order);
}

lk::Vec3 home_position(const lk::Node& n) {
    const Property* p = n.get<Property>();
    return p && p->started() ? p->position : n.local_position();
}

lk::Vec3 local_point_of(const lk::Node& target, const lk::Node& mover) {
    const lk::Vec3 w = target.position();
    return mover.parent() ? mover.parent()->world_to_local().apply(w) : w;
}

void put_back(lk::Node& n, const Property& rec) {
    if (n.world()) n.world()->tweens().kill(n);
    n.set_local_position(rec.position);
    n.set_local_scale(rec.scale);
}

bool missing(const lk::Node& panel, const std::string& path) {
    return panel.find(path) == nullptr;
}

}  // namespace puzzles
