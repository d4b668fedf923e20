/*
 * Keeps the strip of item slots under Boxes in step with inv_arr: slots are cloned from iBox,
 * oldest first, the newest at local y 0 and older ones below it. A pickup runs as a timed chain:
 * add_btn1 brings a scrolled bar home, add_btn shifts the slots down, add_fun fills the free place
 * and clk_enab_fun reopens input. shown_ mirrors the live slots by index; while tween_val is 0,
 * on_tick compares it with inv_arr and rebuilds the bar on a difference. A change to inv_arr
 * therefore needs its matching change here, or the bar is rebuilt without animation.
 */
#include "items/box_add.h"

#include <algorithm>
#include <vector>

#include "core/game_util.h"
#include "core/global.h"
#include "items/inventory_scroll.h"
#include "items/item_motion.h"
#include "items/item_nodes.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/visuals.h"

namespace {
// An arrow with nothing beyond it is drawn faint: the bright one says where items are hidden.
constexpr float kIdleArrowAlpha = 0.35f;

// Slots still in the bar: one destroyed this frame stays a child until the frame ends.
std::vector<lk::Node*> live_slots(lk::Node& boxes) {
    std::vector<lk::Node*> out;
    for (auto& c : boxes.children())
        if (!c->destroy_pending()) out.push_back(c.get());
    return out;
}
}  // namespace

void box_add::reflect(lk::Reflector<box_add>& r) {
    r.op("add_btn1", &box_add::add_btn1);
    r.op("add_btn", &box_add::add_btn);
    r.op("add_fun", &box_add::add_fun);
    r.op("clk_enab_fun", &box_add::clk_enab_fun);
    r.op("i_remove", &box_add::i_remove_at);
}

void box_add::on_start() {
    Global = items::find_global(world());
    if (!Global || !Global->Boxes || !Global->iBox) {
        lk::log::error("box_add: Boxes or iBox missing");
        return;
    }
    // Read before anything scrolls Boxes: later rebuilds and pickups bring the bar back to this
    // height.
    init_box_pos = Global->Boxes->local_position().y;
    rebuild();
}

void box_add::on_tick(float) {
    if (!Global || !Global->Boxes) return;
    scroll_pending();
    show_arrows();
    // While tween_val is non-zero, inv_arr may already hold an item that has no slot yet;
    // comparing now would rebuild the bar in the middle of the pickup.
    if (::Global::tween_val != 0 || !Global->iBox) return;
    if (shown_ == ::Global::inv_arr.values()) return;
    lk::log::debug("inventory bar rebuilt from inv_arr");
    ::Global::i_box_pending = 0;
    for (lk::Node* slot : live_slots(*Global->Boxes))
        world().destroy(*slot);
    lk::Node& boxes = *Global->Boxes;
    // A scroll still running would go on moving Boxes after the reset below, so it is ended first.
    items::motion::finish(boxes);
    const lk::Vec3 p = boxes.local_position();
    boxes.set_local_position({p.x, init_box_pos, p.z});
    rebuild();
}

// Positive counts are taps down, negative ones up. One is spent per call: 3 becomes 2 and one
// scroll starts, and the next waits until i_box_move is true again.
void box_add::scroll_pending() {
    std::int32_t& pending = ::Global::i_box_pending;
    if (!::Global::i_box_move || pending == 0) return;
    const bool down = pending > 0;
    pending += down ? -1 : 1;
    down ? Global->down_arw_fun() : Global->up_arw_fun();
    if (::Global::i_box_move) pending = 0;  // the end of the strip: the rest are spent too
}

void box_add::show_arrows() {
    lk::Node& canvas = game::canvas_of(*Global);
    const std::pair<const char*, bool> arrows[] = {
        {"inventory/i_btn/ipanel_up", items::bar_hides_above(*Global)},
        {"inventory/i_btn/ipanel_down", items::bar_hides_below(*Global)}};
    for (auto [path, more] : arrows)
        if (lk::Node* arrow = items::at(&canvas, path))
            if (auto* s = arrow->get<lk::Sprite>()) s->set_alpha(more ? 1.0f : kIdleArrowAlpha);
}

// With three items the slots land at -2.42, -1.21 and 0, so the last entry of inv_arr is at the
// top.
void box_add::rebuild() {
    shown_.clear();
    const int count = ::Global::inv_arr.size();
    for (int i = 0; i < count; ++i)
        make_slot(::Global::inv_arr[i], -slot_gap * static_cast<float>(count - 1 - i));
}

lk::Node* box_add::make_slot(int item, float y) {
    lk::Node& slot = world().instantiate(*Global->iBox, *Global->Boxes);
    // Recorded even if the icon turns out to be missing: without an entry per slot, shown_ would
    // never match inv_arr and on_tick would rebuild the bar each frame.
    shown_.push_back(item);
    slot.set_active(true);
    slot.set_local_position({0, y, 0});
    slot.set_local_scale({1, 1, 1});
    // Only the slot's own item shows, whatever the template left visible.
    for (int i = 0; i < slot.child_count(); ++i)
        slot.child(i)->set_active(i == item);
    lk::Node* icon = slot.child(item);
    if (!icon) {
        lk::log::error("inventory slot has no icon for item " + std::to_string(item));
        return &slot;
    }
    lk::Vec3 s = icon->local_scale();
    // The size is in the icon's own units, so dividing by its scale makes it come to 0.5 in the
    // slot's units: a scale of 0.25 gives 2. A zero scale cannot be divided by and takes plain
    // 0.5.
    lk::Vec2 size{s.x != 0 ? 0.5f / s.x : 0.5f, s.y != 0 ? 0.5f / s.y : 0.5f};
    items::ensure_collider(*icon, size).set_trigger(true);
    return &slot;
}

void box_add::add_btn1() {
    if (!Global) Global = items::find_global(world());
    if (!Global || !Global->Boxes) return;
    ::Global::i_box_pending = 0;
    if (Global->Boxes->position().y >= 1.0f) {
        items::motion::move_local_y(*Global->Boxes, init_box_pos, 0.7f);
    }
    add_btn();
}

void box_add::add_btn() {
    if (!Global || !Global->Boxes) return;
    std::vector<lk::Node*> slots = live_slots(*Global->Boxes);
    const int count = static_cast<int>(slots.size());
    // Targets count back from the newest slot, which is last in the list: it goes to -1.21, the
    // one before it to -2.42, and 0 is left free.
    for (int k = 1; k <= count; ++k)
        items::motion::move_local_y(*slots[static_cast<std::size_t>(count - k)],
                                    -slot_gap * static_cast<float>(k), 0.3f);
    if (lk::Node* box = items::at(&game::canvas_of(*Global), "Box")) {
        box->set_active(true);
        box->set_local_scale({1, 1, 1});
        float sx = count > 1 ? slots[1]->local_scale().x : 1.0f;
        items::motion::scale_local(*box, {100 * sx, 100, 0}, 0.6f);
    }
    // Longer than the 0.3 slide and the 0.6 growth of Box, so both are over when the new slot
    // appears.
    invoke("add_fun", 0.7f);
}

void box_add::add_fun() {
    // The pickup closed the input gate; it must open again whatever is missing here.
    invoke("clk_enab_fun", 0.3f);
    if (!Global || ::Global::inv_arr.empty()) return;
    lk::Node* canvas = &game::canvas_of(*Global);
    items::set_active(items::at(canvas, "Box"), false);
    // The arriving item must be the last entry of inv_arr by now; its slot takes the place add_btn
    // cleared.
    int item = ::Global::inv_arr[::Global::inv_arr.size() - 1];
    if (Global->Boxes && Global->iBox) make_slot(item, 0);
    if (lk::Node* flight = Global->tween_mc.get()) {
        items::set_active(flight->child(item), false);
        items::set_active(flight->find_child("effect"), false);
    }
}

// Runs 0.3 after add_fun, when shown_ already has the new item. Clearing tween_val before that
// would let on_tick see a difference and rebuild.
void box_add::clk_enab_fun() {
    ::Global::tween_val = 0;
    ::Global::mouse_enabled = true;
}

// Removing the middle one of three slots moves the oldest from -2.42 to -1.21. inv_arr is not
// touched: the caller has to drop the same entry, or on_tick brings the slot back.
void box_add::i_remove(lk::Node& remove_box) {
    lk::Node* boxes = remove_box.parent();
    if (!boxes) return;
    std::vector<lk::Node*> slots = live_slots(*boxes);
    auto it = std::find(slots.begin(), slots.end(), &remove_box);
    if (it == slots.end()) return;  // destroyed already
    // A slot's place among the live ones is its index in shown_, so the place is found before
    // destroy takes the slot out of that list.
    if (auto at = static_cast<std::size_t>(it - slots.begin()); at < shown_.size())
        shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(at));
    world().destroy(remove_box);
    // Only the older slots below the gap move up; newer ones keep their places. A slot still moving
    // from an earlier change is put at its destination first, so two changes close together add up.
    for (auto below = slots.begin(); below != it; ++below) {
        items::motion::finish(**below);
        items::motion::move_local_y(**below, (*below)->local_position().y + slot_gap, 0.3f);
    }
}

void box_add::i_remove_at(int position) {
    if (!Global) Global = items::find_global(world());
    lk::Node* slot = nullptr;
    if (Global && Global->Boxes) {
        // Positions count live slots only, so a second removal in the same frame sees the bar as
        // the first one left it.
        std::vector<lk::Node*> slots = live_slots(*Global->Boxes);
        if (position >= 0 && position < static_cast<int>(slots.size()))
            slot = slots[static_cast<std::size_t>(position)];
    }
    if (!slot) {
        lk::log::error("inventry obj remove problem...." + std::to_string(position));
        return;
    }
    i_remove(*slot);
}
