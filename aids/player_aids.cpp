/*
 * Turns key presses into the pointer events of a tap or a drag, and draws hint markers and two
 * rings over the places that answer a tap. Every tick asks tap_targets for a fresh list, and the
 * keys, the markers and the focus all work from that list. A key press does not act on the game
 * itself: it fills steps_, and play_steps feeds one step a tick to the input. New keys are read
 * just when steps_ is empty, so one gesture cannot cut into another. The rings are placed last,
 * after focus_ and held_ have been brought up to date.
 */
#include "aids/player_aids.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "core/global.h"
#include "items/inventory_script.h"
#include "platform/core/class_state.h"
#include "platform/core/probes.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/render/visuals.h"

namespace aids {

namespace {

// Moves between the press and the release of a drag. With those two added, a drag takes 12 ticks.
constexpr int kDragFrames = 10;
constexpr float kRingMargin = 0.08f;  // world units the focus ring stands off its node's box
constexpr float kPi = 3.14159265f;

PlayerAids* aids_of(lk::World& world) {
    return world.has_root() ? world.root().get_in_children<PlayerAids>() : nullptr;
}

std::string paths(const std::vector<lk::Node*>& nodes) {
    std::string out;
    for (auto* n : nodes)
        out += (out.empty() ? "" : ",") + n->path();
    return out;
}

}  // namespace

void PlayerAids::reflect(lk::Reflector<PlayerAids>& r) {
    r.field("hold_seconds", &PlayerAids::hold_seconds);
    r.field("pulse_seconds", &PlayerAids::pulse_seconds);
}

bool PlayerAids::markers_enabled() const {
    return world().settings().service("aids.hint_markers", "on") != "off";
}

std::vector<lk::Node*> PlayerAids::marked() const {
    std::vector<lk::Node*> out;
    // Refs that no longer point at a node are skipped, so the list can be shorter than the number
    // of markers on screen.
    for (auto& m : marked_)
        if (m) out.push_back(m.get());
    return out;
}

// Steps not yet played are dropped. An empty target list makes show_markers switch off the copies
// it has made and clear marked_. focus_ and held_ stay set, and the next on_tick checks them again
// before using them.
void PlayerAids::on_disable() {
    steps_.clear();
    show_markers({}, false);
    place_ring(node().find_child("focus"), nullptr);
    place_ring(node().find_child("held"), nullptr);
}

lk::Node* PlayerAids::held_icon() const {
    // Zero means nothing is held and must be answered before the search, because a slot may have a
    // child named "0"; tap_targets passes over those icons too.
    if (held_ == 0) return nullptr;
    Global* g = Global::find(world());
    lk::Node* boxes = g ? g->Boxes.get() : nullptr;
    if (!boxes) return nullptr;
    const std::string name = std::to_string(held_);
    // An icon is named after its item number, so item 7 is found as a child "7" of some slot. An
    // inactive icon does not count, which is how on_tick notices that the item is gone.
    for (auto& slot : boxes->children())
        if (lk::Node* icon = slot->find_child(name); icon && icon->active_in_hierarchy()) return icon;
    return nullptr;
}

// The item whose icon the pointer is dragging now, 0 when none: its targets are marked too.
int PlayerAids::dragged_item() const {
    lk::Node* n = world().input().pressed_node();
    if (!n || !n->get<Inventory_Script>()) return 0;
    return n->get<Inventory_Script>()->drag_val;
}

// The two-finger wait is kept in fingers_since_. With hold_seconds at 0.5, fingers that came down
// at 10.0 count from 10.4999 on; lifting one sets the start back to -1, and the wait begins anew.
// The small tolerance keeps rounding in the clock from costing an extra frame.
bool PlayerAids::hint_wanted() {
    const auto& in = world().input();
    const double now = world().time().unscaled_now;
    if (in.touch_count() >= 2) {
        if (fingers_since_ < 0) fingers_since_ = now;
    } else {
        fingers_since_ = -1;
    }
    const bool touch_hold = fingers_since_ >= 0 && now - fingers_since_ >= hold_seconds - 1e-4;
    return in.key_held(lk::Key::hint) || touch_hold;
}

void PlayerAids::on_tick(float) {
    if (held_ != 0 && !held_icon()) held_ = 0;  // used, or gone from the bar
    // An item under the pointer goes before the held one. With neither, tap_targets gets 0 and
    // lists no drop targets.
    const int dragged = dragged_item();
    auto targets = tap_targets(world(), dragged ? dragged : held_);
    // The focus stays through the moments the game takes no taps (an action runs), and goes with
    // its node or that node's collider.
    if (focus_) {
        auto* c = focus_->get<lk::BoxCollider>();
        if (!focus_->active_in_hierarchy() || !c || !c->is_active_and_enabled()) focus_ = nullptr;
    }
    // A copy is kept, so the ring still has a place to stand in ticks when the focused node is not
    // in the list.
    if (const TapTarget* t = find(targets, focus_.get())) focus_box_ = *t;

    // Keys pressed while a gesture is playing are passed over, not saved for later. A gesture
    // queued here plays its first step in this same tick.
    if (steps_.empty()) keys(targets);
    play_steps();

    show_markers(targets, markers_enabled() && hint_wanted());
    place_ring(node().find_child("focus"), focus_ ? &focus_box_ : nullptr);
    lk::Node* icon = held_icon();
    TapTarget held_target;
    if (icon) {
        auto* c = icon->get<lk::BoxCollider>();
        // An icon without a box collider gets a ring around its position, with 0.4 as half its
        // width and height.
        held_target = {icon, TapKind::icon, c ? c->world_center() : icon->position().xy(),
                       c ? box_half_size(*c) : lk::Vec2{0.4f, 0.4f}};
    }
    place_ring(node().find_child("held"), icon ? &held_target : nullptr);
}

// The result points into the list passed in, so it must not outlive that list; on_tick and enter
// copy what they keep or use it at once.
const TapTarget* PlayerAids::find(const std::vector<TapTarget>& targets, const lk::Node* n) const {
    if (!n) return nullptr;
    for (auto& t : targets)
        if (t.node.get() == n) return &t;
    return nullptr;
}

void PlayerAids::keys(const std::vector<TapTarget>& targets) {
    const auto& in = world().input();
    for (auto [key, name] : {std::pair{lk::Key::left, "left_arw"}, std::pair{lk::Key::right, "right_arw"}}) {
        if (!in.key_pressed_this_frame(key)) continue;
        // The arrow is looked up among the targets, so the key does nothing while the arrow on
        // screen would not answer a tap. A match returns at once and leaves the focus keys of this
        // frame unread.
        for (auto& t : targets)
            if (t.kind == TapKind::arrow && t.node->name() == name) {
                tap(t.point);
                return;
            }
    }
    if (in.key_pressed_this_frame(lk::Key::tab) || in.key_pressed_this_frame(lk::Key::down))
        move_focus(targets, 1);
    else if (in.key_pressed_this_frame(lk::Key::back_tab) || in.key_pressed_this_frame(lk::Key::up))
        move_focus(targets, -1);
    else if (in.key_pressed_this_frame(lk::Key::enter))
        enter(targets);
}

void PlayerAids::move_focus(const std::vector<TapTarget>& targets, int by) {
    if (targets.empty()) {
        focus_ = nullptr;
        return;
    }
    const int n = static_cast<int>(targets.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (targets[static_cast<std::size_t>(i)].node.get() == focus_.get()) at = i;
    // A focus that is not in the list enters at the first target going forward and at the last
    // going back. Otherwise the index wraps: with 5 targets, 4 + 1 gives 0, and 0 - 1 gives 4,
    // where the added n is needed because % keeps the minus sign in C++.
    int next = at < 0 ? (by > 0 ? 0 : n - 1) : ((at + by) % n + n) % n;
    focus_ = targets[static_cast<std::size_t>(next)].node;
    focus_box_ = targets[static_cast<std::size_t>(next)];
}

// Acts on the focused node only if it is in this tick's list, so a focus kept through a pause in
// taps does nothing here.
void PlayerAids::enter(const std::vector<TapTarget>& targets) {
    const TapTarget* t = find(targets, focus_.get());
    if (!t) return;
    if (t->kind == TapKind::target && held_ != 0) {
        lk::Node* icon = held_icon();
        auto* c = icon ? icon->get<lk::BoxCollider>() : nullptr;
        if (c) drag(c->world_center(), t->point);
        // The item is let go whether or not the game accepts the drop, and also when its icon has
        // no collider to drag from.
        held_ = 0;
        return;
    }
    if (t->kind == TapKind::icon) {
        // A tap on an item opens it when it is a container; any other item is picked up for use.
        int item = t->node->get<Inventory_Script>() ? std::atoi(t->node->name().c_str()) : 0;
        // Enter on the held item puts it down again: with 3 held, Enter on 3 gives 0 and Enter on
        // 5 gives 5. The tap is sent in both cases.
        held_ = held_ == item ? 0 : item;
        tap(t->point);
        return;
    }
    held_ = 0;
    tap(t->point);
}

void PlayerAids::tap(lk::Vec2 at) {
    steps_ = {{1, at}, {2, at}};
}

// Press, evenly spaced moves, release. From x = 0 to x = 5 the moves land on 0.5, 1.0 and so on up
// to 5.0, so the pointer is already on the target one tick before the release.
void PlayerAids::drag(lk::Vec2 from, lk::Vec2 to) {
    steps_ = {{1, from}};
    for (int i = 1; i <= kDragFrames; ++i) {
        float k = static_cast<float>(i) / kDragFrames;
        steps_.push_back({0, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k}});
    }
    steps_.push_back({2, to});
}

// One event a frame, as a hand would make them: the game sees the press before the release.
void PlayerAids::play_steps() {
    if (steps_.empty()) return;
    // Taken by value, since the erase on the next line would leave a reference dangling.
    Step s = steps_.front();
    steps_.erase(steps_.begin());
    auto& in = world().input();
    // World points become window points when the step is played, not when it is queued. The move
    // goes first, so a press or release happens with the pointer already in place.
    lk::Vec2 px = in.to_window(s.world);
    in.pointer_move(px);
    if (s.kind == 1) in.pointer_down(px);
    if (s.kind == 2) in.pointer_up(px);
}

void PlayerAids::show_markers(const std::vector<TapTarget>& targets, bool on) {
    std::vector<const TapTarget*> wanted;
    if (on)
        for (auto& t : targets)
            if (shows_marker(t.kind)) wanted.push_back(&t);
    lk::Node* templ = node().find_child("marker");
    // Copies are made up to the largest number wanted so far and then reused; those not needed are
    // switched off, not destroyed. Without a template no copies are added.
    while (templ && markers_.size() < wanted.size()) {
        lk::Node& copy = world().instantiate(*templ, node());
        copy.set_name("marker_copy");
        markers_.emplace_back(&copy);
    }
    marked_.clear();
    const double now = world().time().unscaled_now;
    for (std::size_t i = 0; i < markers_.size(); ++i) {
        lk::Node* m = markers_[i].get();
        if (!m) continue;
        if (i >= wanted.size()) {
            m->set_active(false);
            continue;
        }
        m->set_active(true);
        m->set_position({wanted[i]->point.x, wanted[i]->point.y, 0});
        // A slow pulse, each marker a little behind the one before, so they read as alive.
        float phase = static_cast<float>(std::fmod(now / pulse_seconds + 0.13 * static_cast<double>(i), 1.0));
        // k runs from 0 to 1 and back once per pulse. At phase 0 the scale is 0.82 of the
        // template's and alpha 0.65; at phase 0.5 they are 1.12 and 1. Scaling from the template,
        // not from the copy, keeps the size from drifting frame by frame.
        float k = 0.5f - 0.5f * std::cos(2 * kPi * phase);
        float s = templ ? templ->local_scale().x * (0.82f + 0.3f * k) : 1;
        m->set_local_scale({s, s, 1});
        if (auto* sp = m->get<lk::Sprite>()) sp->set_alpha(0.65f + 0.35f * k);
        marked_.emplace_back(wanted[i]->node.get());
    }
}

void PlayerAids::place_ring(lk::Node* ring, const TapTarget* t) {
    if (!ring) return;
    ring->set_active(t != nullptr);
    if (!t) return;
    ring->set_position({t->point.x, t->point.y, 0});
    // The box's centre may differ from the point a tap reaches; the corners frame the box.
    lk::Vec2 centre = t->point;
    if (auto* c = t->node->get<lk::BoxCollider>()) centre = c->world_center();
    ring->set_position({centre.x, centre.y, 0});
    // Small boxes get a ring of a minimum size: halves of 0.1 and 0.5 become 0.26 and 0.58, margin
    // included.
    const lk::Vec2 h{std::max(t->half.x, 0.18f) + kRingMargin, std::max(t->half.y, 0.18f) + kRingMargin};
    const std::pair<const char*, lk::Vec2> corners[] = {
        {"tl", {-h.x, h.y}}, {"tr", {h.x, h.y}}, {"bl", {-h.x, -h.y}}, {"br", {h.x, -h.y}}};
    for (auto& [name, at] : corners)
        if (lk::Node* c = ring->find_child(name)) c->set_position({centre.x + at.x, centre.y + at.y, 0});
}

void register_aids_components() {
    lk::Registry::instance().add<PlayerAids>("PlayerAids");
    // Answers the "aids." fields of a probe as text. Without a PlayerAids in the world the lists
    // and the focus are empty and the held item is "0"; a field not named here gives nullopt. The
    // targets are worked out anew at the time of asking, for the held item and not for one being
    // dragged.
    lk::register_world_expect_resolver(
        "aids", [](lk::World& world, const std::string& field) -> std::optional<std::string> {
            PlayerAids* a = aids_of(world);
            if (field == "aids.markers") return a ? paths(a->marked()) : "";
            if (field == "aids.focus") return a && a->focused() ? a->focused()->path() : "";
            if (field == "aids.held") return std::to_string(a ? a->held_item() : 0);
            if (field == "aids.targets") {
                std::vector<lk::Node*> nodes;
                if (a)
                    for (auto& t : tap_targets(world, a->held_item()))
                        nodes.push_back(t.node.get());
                return paths(nodes);
            }
            return std::nullopt;
        });
}

}  // namespace aids
