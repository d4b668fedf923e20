/*
 * Reads numbers out of node names and reaches nodes and components that may be absent. The lookups
 * return null and the switches do nothing when a node or component is missing, so callers can
 * chain them without tests of their own.
 */
#include "items/item_nodes.h"

#include <cmath>

#include "core/global.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/visuals.h"

namespace items {

std::optional<int> number_in_name(std::string_view name, std::size_t from) {
    if (from >= name.size()) return std::nullopt;
    std::string_view digits = name.substr(from);
    // Nine digits always fit in 32 bits; content numbers are far smaller.
    if (digits.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        // Digits are added from the left: "obj42" read from 3 gives 4, then 4 * 10 + 2 = 42.
        value = value * 10 + (c - '0');
    }
    return value;
}

::Global* find_global(lk::World& world) {
    return ::Global::find(world);
}

lk::Node* at(lk::Node* base, std::string_view path) {
    return base ? base->find(path) : nullptr;
}

lk::BoxCollider* collider_of(lk::Node* n) {
    return n ? n->get<lk::BoxCollider>() : nullptr;
}

void set_collider(lk::Node* n, bool on) {
    if (auto* c = collider_of(n)) c->set_enabled(on);
}

void set_sprite(lk::Node* n, bool on) {
    if (!n) return;
    if (auto* s = n->get<lk::Sprite>()) s->set_enabled(on);
}

lk::BoxCollider& ensure_collider(lk::Node& n, lk::Vec2 size) {
    // An existing collider keeps its own size; the size argument applies to a new one.
    if (auto* c = n.get<lk::BoxCollider>()) return *c;
    auto& c = n.add<lk::BoxCollider>();
    c.set_size(size);
    return c;
}

lk::Vec3 normalized_angles(lk::Vec3 e) {
    auto norm = [](float a) {
        // fmod keeps the sign, so -90 stays -90 and becomes 270 below. A tiny negative angle can
        // round up to exactly 360, which the last test turns into 0.
        float r = std::fmod(a, 360.0f);
        if (r < 0) r += 360.0f;
        return r >= 360.0f ? 0.0f : r;
    };
    return {norm(e.x), norm(e.y), norm(e.z)};
}

}  // namespace items
