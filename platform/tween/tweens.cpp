/*
 * Creates tweens and sequences, owns them in one list and moves them forward in time. A factory
 * wraps a property in a reader and a writer around a Ref, puts the leaf in the list and returns a
 * weak handle. advance works in three stages: it plays the items, runs the completion callbacks in
 * order of finishing time, then erases dead and nested items. User code may add or kill tweens
 * while these stages run, so the loops work on copies or on indices with owning pointers.
 */
#include "platform/tween/tweens.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/world.h"
#include "platform/render/visuals.h"

namespace lk {

using tween_detail::Item;
using tween_detail::Leaf;
using tween_detail::Seq;

namespace {

// Finds the node that ties an object to the scene tree: the node itself, or the one a component
// sits on. Other objects give null, and their tweens are then found only through the object
// itself.
Ref<Node> node_of(Object& o) {
    if (auto* n = dynamic_cast<Node*>(&o)) return n;
    if (auto* c = dynamic_cast<Component*>(&o)) return &c->node();
    return nullptr;
}

// Builds the reader and writer of one axis (0 x, 1 y, 2 z) of a node vector; the value rides in x.
template <class Get, class Set>
std::shared_ptr<Leaf> axis_leaf(Node& n, int axis, float to, float duration, Get get, Set set) {
    // The closures hold a Ref instead of the reference, so after the node is destroyed the reader
    // returns false and the writer does nothing.
    Ref<Node> r(n);
    auto pick = [axis](Vec3 v) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
    return std::make_shared<Leaf>(
        r, r, duration,
        [r, get, pick](Vec3& out) {
            Node* p = r.get();
            if (!p) return false;
            out = {pick(get(*p)), 0, 0};
            return true;
        },
        [r, get, set, axis](Vec3 v) {
            Node* p = r.get();
            if (!p) return;
            // Reads the whole vector afresh on each write and replaces one axis, so move_x and
            // move_y can run on the same node together.
            Vec3 cur = get(*p);
            (axis == 0 ? cur.x : axis == 1 ? cur.y : cur.z) = v.x;
            set(*p, cur);
        },
        Vec3{to, 0, 0});
}

template <class Get, class Set>
std::shared_ptr<Leaf> vec_leaf(Node& n, Vec3 to, float duration, Get get, Set set) {
    Ref<Node> r(n);
    return std::make_shared<Leaf>(
        r, r, duration,
        [r, get](Vec3& out) {
            Node* p = r.get();
            if (!p) return false;
            out = get(*p);
            return true;
        },
        [r, set](Vec3 v) {
            if (Node* p = r.get()) set(*p, v);
        },
        to);
}

Vec3 local_pos(const Node& n) {
    return n.local_position();
}
Vec3 world_pos(const Node& n) {
    return n.position();
}
void set_local_pos(Node& n, Vec3 v) {
    n.set_local_position(v);
}
void set_world_pos(Node& n, Vec3 v) {
    n.set_position(v);
}

template <class C, class Get, class Set>
std::shared_ptr<Leaf> component_leaf(C& c, float to, float duration, Get get, Set set) {
    Ref<C> r(c);
    // The component is the target and its node is passed along, so the tween stops with the
    // component and is also found by a kill on the node or by kill_under.
    return std::make_shared<Leaf>(
        Ref<Object>(&c), Ref<Node>(&c.node()), duration,
        [r, get](Vec3& out) {
            C* p = r.get();
            if (!p) return false;
            out = {get(*p), 0, 0};
            return true;
        },
        [r, set](Vec3 v) {
            if (C* p = r.get()) set(*p, v.x);
        },
        Vec3{to, 0, 0});
}

// Offsets from the start, evenly spaced in time: two swings per oscillation, each turned about z by
// 180 degrees give or take `randomness`, back at zero at the end. Every offset lies within `strength`.
std::vector<Vec3> shake_path(Random& rnd, Vec3 strength, int vibrato, float randomness, bool fade_out) {
    constexpr float kDeg = std::numbers::pi_v<float> / 180;
    // A vibrato of 10 gives 20 swings and 21 points; anything below 1 counts as 1 and gives 2
    // swings and 3 points.
    const int swings = std::max(2, 2 * std::max(vibrato, 1));
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    std::vector<Vec3> path;
    path.reserve(static_cast<std::size_t>(swings) + 1);
    path.push_back({});
    float angle = rnd.range(0.0f, 360.0f);
    for (int k = 1; k < swings; ++k) {
        // With 20 swings the size falls from 1 at the first offset to 0.1 at the last one before
        // the closing zero.
        float size = fade_out ? 1 - static_cast<float>(k - 1) / static_cast<float>(swings) : 1;
        // The draws from the generator happen in a fixed order, so adding, removing or moving one
        // changes every later value of a replay.
        float z = rnd.range(-1.0f, 1.0f);
        path.push_back({strength.x * std::cos(angle * kDeg) * size,
                        strength.y * std::sin(angle * kDeg) * size, strength.z * z * size});
        // Turns to roughly the opposite side: a randomness of 90 gives a turn between 90 and 270
        // degrees, 0 gives exactly 180.
        angle += 180 + rnd.range(-randomness, randomness);
    }
    path.push_back({});
    return path;
}

}  // namespace

Tweens::Tweens(World& w) : world_(w) {}

Tweens::~Tweens() {
    // Marks the remaining items as dead without running their completion callbacks.
    clear();
}

Tween Tweens::add_leaf(std::shared_ptr<Leaf> leaf) {
    // The list owns the leaf and the handle only watches it, so a tween plays on when its handle
    // is thrown away.
    items_.push_back(leaf);
    return Tween(std::move(leaf));
}

Tween Tweens::move(Node& n, Vec3 to, float duration, Space space) {
    if (space == Space::world) return add_leaf(vec_leaf(n, to, duration, world_pos, set_world_pos));
    return add_leaf(vec_leaf(n, to, duration, local_pos, set_local_pos));
}

Tween Tweens::move_x(Node& n, float to, float duration, Space space) {
    if (space == Space::world) return add_leaf(axis_leaf(n, 0, to, duration, world_pos, set_world_pos));
    return add_leaf(axis_leaf(n, 0, to, duration, local_pos, set_local_pos));
}

Tween Tweens::move_y(Node& n, float to, float duration, Space space) {
    if (space == Space::world) return add_leaf(axis_leaf(n, 1, to, duration, world_pos, set_world_pos));
    return add_leaf(axis_leaf(n, 1, to, duration, local_pos, set_local_pos));
}

Tween Tweens::move_z(Node& n, float to, float duration, Space space) {
    if (space == Space::world) return add_leaf(axis_leaf(n, 2, to, duration, world_pos, set_world_pos));
    return add_leaf(axis_leaf(n, 2, to, duration, local_pos, set_local_pos));
}

Tween Tweens::scale(Node& n, Vec3 to, float duration) {
    return add_leaf(vec_leaf(
        n, to, duration, [](const Node& p) { return p.local_scale(); },
        [](Node& p, Vec3 v) { p.set_local_scale(v); }));
}

Tween Tweens::rotate(Node& n, Vec3 euler_deg, float duration, Space space) {
    std::shared_ptr<Leaf> leaf;
    if (space == Space::world) {
        leaf = vec_leaf(
            n, euler_deg, duration, [](const Node& p) { return p.rotation(); },
            [](Node& p, Vec3 v) { p.set_rotation(v); });
    } else {
        leaf = vec_leaf(
            n, euler_deg, duration, [](const Node& p) { return p.local_rotation(); },
            [](Node& p, Vec3 v) { p.set_local_rotation(v); });
    }
    // Each angle takes the short way, at most 180 degrees. Going from 0 to 360 therefore shows no
    // turn at all and only writes 360 at the end.
    leaf->angles = true;
    return add_leaf(std::move(leaf));
}

Tween Tweens::shake(Node& n, float duration, Vec3 strength, int vibrato, float randomness, bool fade_out) {
    // The zero end value is not used: once the path exists, value_at adds its offsets to the
    // captured start value.
    auto leaf = vec_leaf(n, {}, duration, local_pos, set_local_pos);
    // Linear instead of the default ease keeps the swings evenly spaced in time; the caller can
    // still name another ease on the returned tween.
    leaf->ease = Ease::Linear;
    // A shared pointer held by the leaf's own callback would keep the leaf alive forever. The raw
    // one is valid because only the leaf itself calls on_begin.
    Leaf* raw = leaf.get();
    // The path is drawn when the shake begins, from the world's seeded generator, so replays repeat it.
    leaf->on_begin = [this, raw, strength, vibrato, randomness, fade_out](Vec3) {
        // begin runs once per leaf, so a restarted shake repeats the same path without drawing new
        // numbers.
        raw->shake_path = shake_path(world_.random(), strength, vibrato, randomness, fade_out);
    };
    return add_leaf(std::move(leaf));
}

Tween Tweens::fade(Sprite& s, float alpha, float duration) {
    return add_leaf(component_leaf(
        s, alpha, duration, [](const Sprite& c) { return c.alpha(); },
        [](Sprite& c, float a) { c.set_alpha(a); }));
}

Tween Tweens::fade(Image& i, float alpha, float duration) {
    return add_leaf(component_leaf(
        i, alpha, duration, [](const Image& c) { return c.alpha(); },
        [](Image& c, float a) { c.set_alpha(a); }));
}

Tween Tweens::fill(Image& i, float amount, float duration) {
    return add_leaf(component_leaf(
        i, amount, duration, [](const Image& c) { return c.fill_amount; },
        [](Image& c, float a) { c.fill_amount = a; }));
}

Tween Tweens::value(Object& owner, float from, float to, float duration, std::function<void(float)> setter) {
    Ref<Object> r(&owner);
    auto leaf = std::make_shared<Leaf>(
        r, node_of(owner), duration,
        [r, from](Vec3& out) {
            // The start is the given number and is not read from the owner, which only limits how
            // long the tween lives.
            out = {from, 0, 0};
            return static_cast<bool>(r);
        },
        [r, setter = std::move(setter)](Vec3 v) {
            if (r && setter) setter(v.x);
        },
        Vec3{to, 0, 0});
    return add_leaf(std::move(leaf));
}

Sequence Tweens::sequence() {
    auto seq = std::make_shared<Seq>();
    items_.push_back(seq);
    return Sequence(std::move(seq));
}

int Tweens::kill(const Object& target, bool complete) {
    // Copies: completion callbacks may add or kill tweens meanwhile.
    auto list = items_;
    int n = 0;
    for (auto& it : list) {
        // Nested tweens are passed over, but a sequence matches when one of its tweens does, so
        // the whole sequence is killed and counts as one.
        if (!it->alive || it->nested || !it->targets(&target, nullptr)) continue;
        it->kill(complete);
        ++n;
    }
    return n;
}

// Drops the items without end state or completion callbacks. The list itself does not change here,
// so it can be walked directly; the dead items are erased by a later advance.
void Tweens::kill_under(Node& n) {
    for (auto& it : items_)
        if (it->alive && !it->nested && it->targets(nullptr, &n)) it->drop();
}

bool Tweens::is_tweening(const Object& target) const {
    return std::any_of(items_.begin(), items_.end(), [&](const std::shared_ptr<Item>& it) {
        // A finished tween that was kept alive does not count here, though active_count still
        // includes it.
        return it->alive && !it->nested && !it->complete && it->targets(&target, nullptr);
    });
}

std::size_t Tweens::active_count() const {
    return static_cast<std::size_t>(
        std::count_if(items_.begin(), items_.end(),
                      [](const std::shared_ptr<Item>& it) { return it->alive && !it->nested; }));
}

void Tweens::advance(float dt) {
    // The negated comparison turns away NaN along with zero and negative steps.
    if (!(dt > 0)) return;  // a time scale of 0 freezes everything, delays included
    finished_.clear();
    // Only the tweens that existed when the frame began move in it; the list may grow meanwhile.
    const std::size_t n = items_.size();
    // The second bound matters when a callback run by play_to empties the list.
    for (std::size_t i = 0; i < n && i < items_.size(); ++i) {
        // Owns the item during its step: a callback may grow the list and move its storage, or
        // clear it.
        std::shared_ptr<Item> it = items_[i];
        if (!it->alive || it->nested || it->paused || it->complete) continue;
        const double before = it->elapsed;
        const bool done = it->play_to(before + dt);
        // Checked after play_to, because a setter or an earlier item in this same step may have
        // destroyed the target.
        if (!it->is_sequence() && static_cast<Leaf&>(*it).target_gone()) {
            it->drop();  // silently: its target was destroyed
            continue;
        }
        if (done && it->alive) {
            it->complete = true;
            // Time from the start of this step to the item's end. With before 0.9 and a span of
            // 1.0 it is about 0.1, so an item with 0.03 left has its callback run first; ties keep
            // list order.
            finished_.push_back({it, std::max(0.0, it->span() - before)});
        }
    }
    std::stable_sort(finished_.begin(), finished_.end(),
                     [](const Finished& a, const Finished& b) { return a.at < b.at; });
    // Moved to a local list, so a callback that leads back into advance cannot clear the one being
    // walked.
    auto finished = std::move(finished_);
    finished_.clear();
    for (auto& f : finished) {
        Item& it = *f.item;
        if (!it.alive || !it.complete) continue;  // killed or restarted by an earlier callback
        // Runs a copy, since the callback may replace on_complete through a handle.
        if (auto fn = it.on_complete) fn();
        // Asked again after the callback: a restart clears complete, and the item then stays and
        // plays on.
        if (it.alive && it.complete && !it.keep_alive) it.drop();
    }
    // Erasing waits until all callbacks are done. Nested tweens leave here too, as their sequence
    // entries own them by now, while finished ones that are kept alive remain.
    std::erase_if(items_, [](const std::shared_ptr<Item>& it) { return !it->alive || it->nested; });
}

void Tweens::clear() {
    // Emptied before the items are released, so whatever their stored functions destroy finds an
    // empty list instead of one half torn down.
    auto list = std::move(items_);
    items_.clear();
    for (auto& it : list)
        it->drop();
}

}  // namespace lk
