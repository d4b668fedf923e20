/*
 * Queues raw pointer and key events as they arrive and plays them back in order once per frame.
 * begin_frame() clears the per-frame flags, takes the queue and passes each event to route(),
 * which updates the held state and calls the pointer handlers on the components beside the
 * collider concerned. The collider that took the press is remembered until the release, so drags
 * reach it wherever the pointer has gone, while hover is looked up again as the pointer moves.
 */
#include "platform/input/input.h"

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace lk {

void Input::pointer_down(Vec2 px, int button) {
    queue_.push_back({Kind::down, px, button});
}
void Input::pointer_up(Vec2 px, int button) {
    queue_.push_back({Kind::up, px, button});
}
void Input::pointer_move(Vec2 px) {
    queue_.push_back({Kind::move, px, 0});
}
void Input::back_key() {
    queue_.push_back({Kind::back, {}, 0});
}
void Input::key_down(Key k) {
    // Key::count is the size of the key arrays, not a key: let through, it would index one past
    // their end in route().
    if (k != Key::count) queue_.push_back({Kind::key_down, {}, static_cast<int>(k)});
}
void Input::key_up(Key k) {
    if (k != Key::count) queue_.push_back({Kind::key_up, {}, static_cast<int>(k)});
}
void Input::set_touch_count(int fingers) {
    // Queued like the rest, so the count changes in order with the presses around it, and only
    // pointer events after it see the new value.
    queue_.push_back({Kind::touches, {}, fingers < 0 ? 0 : fingers});
}

Vec2 Input::to_world(Vec2 px) const {
    return window_to_world(px, window_);
}
Vec2 Input::to_window(Vec2 w) const {
    return world_to_window(w, window_);
}
Vec2 Input::pointer_world() const {
    return to_world(pointer_);
}

Node* Input::pressed_node() const {
    BoxCollider* c = pressed_.get();
    return c ? &c->node() : nullptr;
}

Node* Input::node_pressed_this_frame() const {
    BoxCollider* c = pressed_this_frame_.get();
    return c && c->is_active_and_enabled() ? &c->node() : nullptr;
}

namespace {
// Calls `fn` on the components of the target's node from a list of references taken beforehand,
// since a handler may change the node's own list. Each is checked just before its turn, so one
// destroyed or switched off by an earlier handler is skipped.
template <class Fn>
void each_component(BoxCollider* target, Fn fn) {
    if (!target) return;
    std::vector<Ref<Component>> comps;
    for (auto& c : target->node().components())
        comps.emplace_back(c.get());
    for (auto& c : comps)
        if (c && c->is_active_and_enabled()) fn(*c);
}
}  // namespace

void Input::begin_frame() {
    primary_down_frame_ = primary_up_frame_ = back_frame_ = false;
    pressed_keys_.fill(false);
    pressed_this_frame_ = nullptr;
    // The queue is taken whole before routing, so an event pushed by a handler waits for the next
    // frame instead of changing the list being walked.
    auto events = std::move(queue_);
    queue_.clear();
    for (auto& e : events)
        route(e);
    // A collider that took the press and was hidden since gets no more drags.
    if (pressed_ && !pressed_->is_active_and_enabled()) pressed_ = nullptr;
}

void Input::update_hover(Vec2 px) {
    BoxCollider* now = world_.physics().collider_at(to_world(px));
    BoxCollider* before = hover_.get();
    // Moving about within one collider calls neither enter nor exit.
    if (now == before) return;
    PointerEvent ev{px, to_world(px), 0};
    each_component(before, [&](Component& c) { c.on_pointer_exit(ev); });
    hover_ = now;
    each_component(now, [&](Component& c) { c.on_pointer_enter(ev); });
}

void Input::route(const Event& e) {
    if (e.kind == Kind::back) {
        back_frame_ = true;
        return;
    }
    if (e.kind == Kind::key_down || e.kind == Kind::key_up) {
        auto k = static_cast<std::size_t>(e.button);
        // A key held down repeats its press only by being let go first.
        if (e.kind == Kind::key_down && !held_keys_[k]) pressed_keys_[k] = true;
        // A key that goes down and up within one frame ends with held false but pressed still
        // true, so a quick tap is not lost.
        held_keys_[k] = e.kind == Kind::key_down;
        return;
    }
    if (e.kind == Kind::touches) {
        touches_ = e.button;
        return;
    }
    pointer_ = e.px;
    PointerEvent ev{e.px, to_world(e.px), e.button, touches_ > 0};
    switch (e.kind) {
        case Kind::down: {
            // Only button 0 presses; another button has moved pointer_ above but leaves the hover
            // and the current press alone.
            if (e.button != 0) return;
            update_hover(e.px);
            held_ = true;
            primary_down_frame_ = true;
            pressed_ = world_.physics().collider_at(ev.world);
            pressed_this_frame_ = pressed_;
            each_component(pressed_.get(), [&](Component& c) { c.on_pointer_down(ev); });
            break;
        }
        case Kind::move: {
            update_hover(e.px);
            if (held_) each_component(pressed_.get(), [&](Component& c) { c.on_pointer_drag(ev); });
            break;
        }
        case Kind::up: {
            if (e.button != 0) return;
            held_ = false;
            primary_up_frame_ = true;
            BoxCollider* took = pressed_.get();
            // The press ends before the handlers run, so pressed_node() is already null inside
            // on_pointer_up and on_pointer_click.
            pressed_ = nullptr;
            each_component(took, [&](Component& c) { c.on_pointer_up(ev); });
            // Looked up after the up handlers, which may have hidden or moved the collider: a
            // click needs it still active and still first under the pointer.
            if (took && took->is_active_and_enabled() && world_.physics().collider_at(ev.world) == took)
                each_component(took, [&](Component& c) { c.on_pointer_click(ev); });
            update_hover(e.px);
            break;
        }
        case Kind::back:
        case Kind::key_down:
        case Kind::key_up:
        case Kind::touches:
            break;
    }
}

}  // namespace lk
