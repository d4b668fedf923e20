#pragma once
// Helpers every game folder writes otherwise: content may leave out any optional node, so each
// lookup tolerates a missing one; progress counters never wrap.
#include <cstdint>
#include <limits>
#include <string_view>

#include "core/global.h"
#include "platform/core/node.h"
#include "platform/core/world.h"

namespace game {

inline void set_active(lk::Node* n, bool on) {
    if (n) n->set_active(on);
}
inline lk::Node* child_of(const lk::Node* parent, std::string_view name) {
    return parent ? parent->find_child(name) : nullptr;
}
inline lk::Node* path_of(const lk::Node* parent, std::string_view path) {
    return parent ? parent->find(path) : nullptr;
}

// Where the game's screen-space nodes live: Global's Canvas, or the root when the scene names none.
inline lk::Node& canvas_of(Global& g) {
    return g.Canvas ? *g.Canvas : g.world().root();
}

// What the scene set in `held`, else the first active component of class T in tree order; null when
// there is none.
template <class T>
T* held_or_first_active(lk::World& world, const lk::Ref<T>& held) {
    if (T* t = held.get()) return t;
    auto list = world.active_of<T>();
    for (auto& r : *list)
        if (T* t = r.get(); t && t->is_active_and_enabled()) return t;
    return nullptr;
}

// Whether a watched video pays coins here: the phone's ad networks, the web page at once, or the host
// page. The desktop has no videos, so its coins are never earned.
inline bool videos_pay_coins(Global& g) {
    const auto& s = g.world().settings();
    return g.package_build || s.is_web() || s.is_android();
}

// One more, stopping at the largest value: a saved counter at its limit must not wrap negative.
inline void count_up(std::int32_t& n) {
    if (n < std::numeric_limits<std::int32_t>::max()) ++n;
}

}  // namespace game
