/*
 * Runs a board of numbered pieces that the player rearranges in two ways: by trading two pieces in
 * neighbouring slots, or by pressing a button that shifts pieces along a fixed cycle. A press goes
 * from the frame tick to click_fun through current_target, and each move schedules check_fun,
 * which judges the board and then succeeds or re-opens input. A piece's `val` is the slot it
 * stands in. A shift writes it at once, while a trade leaves it to check_fun, so mclip1 and mclip2
 * must stay set until that check has run.
 */
#include "puzzles/swap_move.h"

#include <cstddef>

#include "items/item_nodes.h"
#include "platform/render/visuals.h"
#include "platform/tween/tweens.h"
#include "puzzles/board_nodes.h"

namespace sm = puzzles::swap_move;
using puzzles::property_of;

// reflect offers the scene none of these three, so the values here stand: solving marks clue 2 as
// seen, and since iobj_remove is not empty, the success steps go through the item removal.
Swap_Move::Swap_Move() {
    saw_another_hint = 2;
    iobj_remove = "0";
    iobj_conditions = "0";
}

void Swap_Move::reflect(lk::Reflector<Swap_Move>& r) {
    r.field("empty_object", &Swap_Move::empty_object);
    frame_field(r, "Skip", &Swap_Move::Skip);
    reflect_frame_ops(r);
    r.op("click_fun", &Swap_Move::click_fun);
    r.op("move_fun", &Swap_Move::move_fun);
    // The frame schedules this one by name when it offers the skip button, and reflect_frame_ops
    // does not register it.
    r.op("skip_visible", &Swap_Move::skip_visible);
}

// Searches by current slot, not by piece number; null when no piece is recorded there. While a
// trade is sliding it still answers with the slots from before the trade.
lk::Node* Swap_Move::piece_in(int slot) const {
    for (int i = 1; i <= total_objects; ++i) {
        lk::Node* p = puzzles::piece(node(), i);
        if (auto* rec = property_of(p); rec && rec->val == slot) return p;
    }
    return nullptr;
}

// Faults are logged but do not stop the panel, so the loops below pass over missing nodes.
void Swap_Move::on_start() {
    bind();
    {
        puzzles::PanelFaults faults;
        puzzles::find_swap_move_faults(*this, faults);
        puzzles::log_faults(*this, faults);
    }
    for (int i = 1; i <= total_objects; ++i) {
        lk::Node* p = puzzles::piece(node(), i);
        if (!p) continue;
        Property& rec = puzzles::ensure_property(*p);
        puzzles::ensure_box(*p);
        // Piece i starts in slot i; move_fun relies on this to find where a slot lies.
        rec.val = i;
        // The highest-numbered pieces are the empty ones: with 9 pieces and 2 empty, b8 and b9
        // would get the id.
        if (i > total_objects - how_many_empty) rec.id = "empty";
    }
    for (int i = 1; i <= total_buttons; ++i) {
        lk::Node* b = node().find_child("btn" + std::to_string(i));
        if (!b) continue;
        puzzles::ensure_property(*b).val = i;
        puzzles::ensure_box(*b);
    }
}

void Swap_Move::on_tick(float) {
    lk::Node* n = standard_press();
    if (!n) return;
    if (n->get<Property>() || named(n, "skip") || named(n, "view")) click_fun();
}

void Swap_Move::click_fun() {
    lk::Node* n = current_target.get();
    if (!n || !bind()) return;
    if (named(n, "skip")) {
        skip_fun();
        return;
    }
    // Must come before the piece handling: on_start gives buttons a Property too, so a button
    // would otherwise be taken for a piece.
    if (n->name().find("btn") != std::string::npos) {
        count1 = 1;
        Global->Play_Sound("clk_snd");
        for (int i = 1; i <= total_objects; ++i)
            if (auto* rec = property_of(puzzles::piece(node(), i))) rec->pro = 1;
        move_fun();
        return;
    }
    if (named(n, "view")) {
        if (mclip1) show_neighbours();
        return;
    }
    Property* rec = n->get<Property>();
    if (!rec) return;
    // With empty_object set, the first press must take a real piece and the second an empty one;
    // without it any two different pieces will do. What fits neither case, such as pressing the
    // selected piece again, falls through to wrong_press.
    if (!mclip1) {
        if (sm::has_neighbours(rec->val) && (!empty_object || rec->id != "empty")) {
            select(*n);
            return;
        }
    } else if (n != mclip1.get() && (!empty_object || rec->id == "empty")) {
        mclip2 = n;
        stop_pulse();
        // Neighbours are judged by the slots the pieces stand in now, not by their numbers.
        if (sm::is_neighbour(property_of(mclip1.get())->val, rec->val))
            trade();
        else
            refuse();
        return;
    }
    wrong_press(*n);
}

// The pulse loops without end, so each way out of a selection has to kill it. The raised order is
// counted from the recorded one, so repeated selections do not add up.
void Swap_Move::select(lk::Node& n) {
    Global->Play_Sound("clk_snd");
    mclip1 = &n;
    const lk::Vec3 s = n.local_scale();
    auto& tw = world().tweens();
    scale_Sequence = tw.sequence();
    scale_Sequence.append(tw.scale(n, {s.x * 1.15f, s.y * 1.15f, s.z}, 0.5f))
        .append(tw.scale(n, s, 0.5f))
        .loops(-1, lk::LoopType::yoyo)
        .keep_alive();
    current_target = nullptr;
    puzzles::set_order(&n, property_of(&n)->sort_order + 5);
    if (Global->testing) show_neighbours();
}

void Swap_Move::stop_pulse() {
    scale_Sequence.kill();
    // A pulse cut midway leaves the piece at up to 1.15 times its size, so the recorded scale is
    // written back.
    if (auto* rec = property_of(mclip1.get())) mclip1->set_local_scale(rec->scale);
}

// Turns the pieces around the selected one by half a turn and back. The angle is rounded first, so
// a piece read at 89.6 degrees turns to 270 and comes to rest at 90.
void Swap_Move::show_neighbours() {
    const auto* rec = property_of(mclip1.get());
    if (!rec || !sm::has_neighbours(rec->val)) return;
    auto& tw = world().tweens();
    for (int slot : sm::main_arr()[static_cast<std::size_t>(rec->val)]) {
        lk::Node* p = piece_in(slot);
        if (!p) continue;
        lk::Vec3 r = p->rotation();
        const float z = static_cast<float>(lk::round_half_even(r.z));
        tw.sequence()
            .append(tw.rotate(*p, {r.x, r.y, z + 180}, 0.5f, lk::Space::world))
            .append(tw.rotate(*p, {r.x, r.y, z}, 0.5f, lk::Space::world))
            .keep_alive();
    }
}

void Swap_Move::trade() {
    Global->Play_Sound("move_btn_snd");
    // Closed until check_fun, so no press can replace the two pieces before their slots are
    // swapped.
    move = false;
    temp_pos1 = mclip1->local_position().xy();
    temp_pos2 = mclip2->local_position().xy();
    auto& tw = world().tweens();
    tw.move(*mclip1, {temp_pos2.x, temp_pos2.y, 0}, 0.2f);
    tw.move(*mclip2, {temp_pos1.x, temp_pos1.y, 0}, 0.2f);
    puzzles::set_order(mclip2.get(), property_of(mclip1.get())->sort_order + 5);
    // Later than the 0.2 second slides, so the pieces have arrived when the slots are swapped and
    // input re-opens.
    schedule_step(&Swap_Move::check_fun, 0.3f);
}

// Slots and positions were not touched, so only the drawing order goes back; clearing both
// references makes the next press a new first choice.
void Swap_Move::refuse() {
    wrong_cue({mclip2.get()});
    Global->shake_effect();
    for (lk::Node* p : {mclip1.get(), mclip2.get()})
        if (auto* rec = property_of(p)) puzzles::set_order(p, rec->sort_order);
    mclip1 = nullptr;
    mclip2 = nullptr;
}

// Comes with or without a selection. Unlike in refuse, the pulse may still be running here and has
// to be stopped before mclip1 is cleared.
void Swap_Move::wrong_press(lk::Node& pressed) {
    wrong_cue({&pressed});
    Global->shake_effect();
    if (mclip1) {
        stop_pulse();
        puzzles::set_order(mclip1.get(), property_of(mclip1.get())->sort_order);
    }
    if (auto* rec = property_of(mclip2.get())) puzzles::set_order(mclip2.get(), rec->sort_order);
    mclip1 = nullptr;
    mclip2 = nullptr;
}

void Swap_Move::move_fun() {
    lk::Node* button = current_target.get();
    auto number = button ? items::number_in_name(button->name(), 3) : std::nullopt;
    const std::vector<int>* cycle = number ? sm::cycle_of(*number) : nullptr;
    if (!cycle) {
        // A button without a cycle shifts nothing; the check re-opens input as after a shift.
        lk::log::warning("Swap_Move: " + (button ? button->path() : std::string("?")) + " has no cycle");
        schedule_step(&Swap_Move::check_fun, 0.5f);
        return;
    }
    temp_arr = *cycle;
    std::vector<int> slots;
    for (int i = 1; i <= total_objects; ++i) {
        auto* rec = property_of(puzzles::piece(node(), i));
        // A missing piece is entered as 0 so that element i-1 still belongs to piece i.
        slots.push_back(rec ? rec->val : 0);
    }
    auto shifts = sm::cycle_shift(slots, *cycle);
    count1 = 1 + static_cast<std::int32_t>(shifts.size());
    if (!shifts.empty()) move = false;
    for (const auto& s : shifts) {
        lk::Node* p = puzzles::piece(node(), s.piece);
        Property* rec = property_of(p);
        rec->val = s.slot;
        rec->pro = 2;
        if (lk::Node* dest = puzzles::piece(node(), s.slot)) {
            // The home of the piece numbered like the slot marks where the slot lies, wherever
            // that piece is now: a shift to slot 3 goes to the home of b3.
            const lk::Vec3 to = puzzles::home_position(*dest);
            world().tweens().move(*p, {to.x, to.y, 0}, 0.5f);
        }
    }
    schedule_step(&Swap_Move::check_fun, 0.5f);
}

void Swap_Move::check_fun() {
    if (!bind()) return;
    int count = 0;
    // A paid skip wins on any arrangement, so neither the trade nor the count matters then.
    if (!skip_val) {
        // Completes a trade: pieces recorded in slots 2 and 5 become 5 and 2 before the count
        // reads them. After a button shift mclip2 is null and this is passed over.
        if (mclip1 && mclip2) {
            Property* a = property_of(mclip1.get());
            Property* b = property_of(mclip2.get());
            std::swap(a->val, b->val);
            puzzles::set_order(mclip1.get(), a->sort_order);
            puzzles::set_order(mclip2.get(), b->sort_order);
            mclip1 = nullptr;
            mclip2 = nullptr;
        }
        std::string line;
        for (int i = 1; i <= total_objects; ++i) {
            auto* rec = property_of(puzzles::piece(node(), i));
            const int slot = rec ? rec->val : 0;
            line += std::to_string(slot) + ",";
            // ans_arr holds the wanted slot of piece i at i-1. Empty pieces count as well, so
            // every piece must match to solve the board.
            if (slot == ans_arr[static_cast<std::size_t>(i - 1)]) ++count;
        }
        lk::log::debug("ans..." + line + " cnt..." + std::to_string(count));
    }
    if (count == total_objects || skip_val) {
        // When the clue is still needed, the requirement itself sets `move` again, so returning
        // here does not lock the board.
        if (clue_requirement_standard(seen_val)) success_standard();
        return;
    }
    move = true;
}

void Swap_Move::on_disable() {
    // Under an open container view the board stays as it is, and a check that falls due meanwhile
    // is held by the frame.
    if (keeps_state_on_hide_standard()) return;
    // The steps of a move under way are void with it, so input opens here.
    board_reset();
    // Ends the shake before the loop puts the pieces back, so that it cannot move them afterwards.
    end_wrong_cue();
    // If a skip was paid and its check has not run, input stays closed until that check.
    move = !verdict_pending();
    for (int i = 1; i <= total_objects; ++i) {
        lk::Node* p = puzzles::piece(node(), i);
        Property* rec = property_of(p);
        if (!rec) continue;
        puzzles::put_back(*p, *rec);
        p->set_local_rotation(rec->rotation);
        rec->val = i;
        puzzles::set_order(p, rec->sort_order);
    }
    scale_Sequence.kill();
    mclip1 = nullptr;
    mclip2 = nullptr;
}

void puzzles::find_swap_move_faults(const Swap_Move& board, PanelFaults& faults) {
    const lk::Node& n = board.node();
    for (int i = 1; i <= board.total_objects; ++i)
        if (!puzzles::piece(n, i)) faults.push_back({"", "piece b" + std::to_string(i) + " is missing"});
    for (int i = 1; i <= board.total_buttons; ++i)
        if (!n.find_child("btn" + std::to_string(i)))
            faults.push_back({"", "button btn" + std::to_string(i) + " is missing"});
    // Goes through the children rather than the numbers 1 to total_buttons, with the same name
    // test as click_fun, so it also finds surplus buttons that a press would treat as shifts.
    for (const auto& child : n.children()) {
        if (child->name().find("btn") == std::string::npos) continue;
        auto number = items::number_in_name(child->name(), 3);
        const std::vector<int>* cycle = number ? sm::cycle_of(*number) : nullptr;
        if (!cycle) {
            faults.push_back({"", "button " + child->name() + " has no cycle (buttons are btn1 to btn4)"});
            continue;
        }
        for (std::size_t k = 1; k < cycle->size(); ++k)
            if ((*cycle)[k] > board.total_objects) {
                faults.push_back({"", "button " + child->name() + " cycles through slot " +
                                          std::to_string((*cycle)[k]) +
                                          ", which no piece marks; its shift stops there"});
                // One line per button is enough, as the shift gets no further than the first such
                // slot.
                break;
            }
    }
}
