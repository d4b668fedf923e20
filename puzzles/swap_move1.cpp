/*
 * Runs a panel where pressed tiles queue signed step counts and a ball then walks a numbered track
 * by them. on_tick passes presses to click_fun, which copies a tile's count into the next result
 * slot; the press that fills the row starts move_fun, a task that reads the slots in order and
 * moves the ball hole by hole. The walk schedules check_fun on a win and reset otherwise. Presses,
 * walk and reset share temp, pos and d, so back_to_start clears them along with tiles and slots.
 */
#include "puzzles/swap_move1.h"

#include <cstdlib>

#include "platform/tween/tweens.h"
#include "puzzles/board_nodes.h"
#include "puzzles/step_walk.h"

using puzzles::property_of;

void Swap_Move1::reflect(lk::Reflector<Swap_Move1>& r) {
    frame_field(r, "Skip", &Swap_Move1::Skip);
    reflect_frame_ops(r);
    r.op("click_fun", &Swap_Move1::click_fun);
    r.op("move_f", &Swap_Move1::move_f);
    r.op("reset", &Swap_Move1::reset);
    r.op("skip_visible", &Swap_Move1::skip_visible);
}

lk::Node* Swap_Move1::tile(int i) const {
    return puzzles::piece(node(), i);
}
lk::Node* Swap_Move1::result_slot(int i) const {
    return node().find("bg/result/r" + std::to_string(i));
}
lk::Node* Swap_Move1::track_hole(int i) const {
    return node().find("bg/h" + std::to_string(i));
}

void Swap_Move1::on_start() {
    bind();
    {
        puzzles::PanelFaults faults;
        puzzles::find_swap_move1_faults(*this, faults);
        puzzles::log_faults(*this, faults);
    }
    for (int i = 1; i <= total_objects; ++i) {
        if (lk::Node* t = tile(i)) {
            puzzles::ensure_property(*t).val = i;
            puzzles::ensure_box(*t);
        }
        // click_fun stores a count only in a slot that has a Property, so each slot found gets one
        // here.
        if (lk::Node* r = result_slot(i)) puzzles::ensure_property(*r);
    }
    if (lk::Node* ball = node().find_child("ball")) ball_pos = ball->local_position();
}

void Swap_Move1::on_tick(float) {
    lk::Node* n = standard_press();
    if (!n) return;
    if (n->get<Property>() || named(n, "skip") || named(n, "view")) click_fun();
}

void Swap_Move1::click_fun() {
    lk::Node* n = current_target.get();
    if (!n || !bind()) return;
    if (named(n, "skip")) {
        skip_fun();
        return;
    }
    Property* rec = n->get<Property>();
    // A row other than 0 marks a tile already placed, so a second press neither moves it nor uses
    // up a slot.
    if (!rec || rec->row != 0) return;
    ++temp;
    Global->Play_Sound("clk_snd");
    lk::Node* slot = result_slot(temp);
    if (slot) {
        const lk::Vec3 to = puzzles::local_point_of(*slot, *n);
        world().tweens().move(*n, {to.x, to.y, 0}, 0.3f);
    }
    rec->row = 1;
    // From here on the walk reads the slot and not the tile, so the order of presses becomes the
    // order of the walk.
    if (auto* s = property_of(slot)) s->val = rec->pro;
    if (temp >= total_objects) move_f();
}

void Swap_Move1::move_f() {
    start_task(move_fun());
}

// Slots of 2, 3, 3, -2, 3 and 2 bring the ball to holes 2, 5, 8, 6, 9 and 11: no slot begins on a
// trap, and the second step of the sixth slot wins.
lk::Task Swap_Move1::move_fun() {
    lk::Node* glow = node().find("bg/result/glow");
    lk::Node* ball = node().find_child("ball");
    bool won = false;
    bool sent_home = false;
    // The walk goes on after this call until reset stops it; sent_home keeps the cue to one per
    // walk.
    auto send_home = [&] {
        // Once won, the steps left over may run off the track: that is no wrong entry.
        if (!sent_home && !won) wrong_cue({ball});
        schedule_step(&Swap_Move1::reset, 0.2f);
        sent_home = true;
    };
    for (int i = 1; i <= total_objects; ++i) {
        auto* slot = property_of(result_slot(i));
        const int v = slot ? slot->val : 0;
        cnt = v;
        d = std::abs(v);
        sign = v <= 0 ? "less" : "add";
        // With 11 holes, sizes 1 to 11 pass. A count of 12, or a slot without a Property (read as
        // 0), sends the board home and leaves pos as it was.
        if (d == 0 || d > total_hit) {
            send_home();
            continue;
        }
        // The ball resting on a trap: the board goes back, and the slot is walked on regardless.
        if (pos == puzzles::step_walk::trap_a || pos == puzzles::step_walk::trap_b) send_home();
        if (glow) {
            glow->set_active(true);
            if (lk::Node* r = result_slot(i)) {
                const lk::Vec3 at = r->local_position();
                world().tweens().move(*glow, {at.x, at.y, 0}, 0.1f);
            }
        }
        // The bound is read at every step: a reset sets d to 0 and ends the slot.
        for (int j = 1; j <= d; ++j) {
            // pos changes before the range test, so a step off the track still counts: from hole 1
            // a count of -3 gives 0, -1 and -2, with no move and no wait.
            pos += sign == "add" ? 1 : -1;
            lk::log::debug("step " + std::to_string(j) + " of " + std::to_string(cnt) + ": hole " +
                           std::to_string(pos));
            if (pos < 1 || pos > total_hit) {
                send_home();
                continue;
            }
            if (lk::Node* h = track_hole(pos); h && ball) {
                const lk::Vec3 to = puzzles::local_point_of(*h, *ball);
                temp_pos2 = to.xy();
                scale_Sequence = world().tweens().move(*ball, {to.x, to.y, 0}, 0.5f);
            }
            // The wait is as long as the move, so the next step starts from the hole just reached.
            co_await lk::wait(0.5f);
            if (pos == total_hit && i == total_objects) {
                if (glow) glow->set_active(false);
                schedule_step(&Swap_Move1::check_fun, 0.2f, StepFor::verdict);
                won = true;
            }
        }
    }
    // A walk that ended short of the last hole starts the board over, so the tiles can be placed again.
    if (!won && !sent_home) {
        wrong_cue({ball});
        schedule_step(&Swap_Move1::reset, 0.2f);
    }
}

void Swap_Move1::back_to_start() {
    // The shake ends before anything is put back: ending it returns the ball to where the shake
    // began, which may be a hole on the track.
    end_wrong_cue();
    if (lk::Node* glow = node().find("bg/result/glow")) glow->set_active(false);
    for (int i = 1; i <= total_objects; ++i) {
        lk::Node* t = tile(i);
        if (Property* rec = property_of(t)) {
            puzzles::put_back(*t, *rec);
            rec->val = i;
            rec->row = 0;
            puzzles::set_order(t, rec->sort_order);
        }
        if (auto* s = property_of(result_slot(i))) s->val = 0;
    }
    temp = 0;
    pos = 0;
    cnt = 0;
    d = 0;
    // A move still running would carry the ball away from home again after it is placed.
    scale_Sequence.kill();
    if (lk::Node* ball = node().find_child("ball")) ball->set_local_position(ball_pos);
}

void Swap_Move1::reset() {
    lk::log::error("reset");
    // The walk that sent the board home ends here; resets it scheduled later would undo the next try.
    stop_tasks();
    board_reset();
    back_to_start();
}

void Swap_Move1::check_fun() {
    if (!bind()) return;
    lk::log::debug("check");
    // Reaching the last hole is not enough: the clue requirement for seen_val must hold too.
    if (clue_requirement_standard(seen_val)) success_standard();
}

void Swap_Move1::on_disable() {
    if (keeps_state_on_hide_standard()) return;
    board_reset();
    move = !verdict_pending();
    back_to_start();
}

void puzzles::find_swap_move1_faults(const Swap_Move1& board, PanelFaults& faults) {
    const lk::Node& n = board.node();
    std::vector<int> counts;
    for (int i = 1; i <= board.total_objects; ++i) {
        const std::string k = std::to_string(i);
        const lk::Node* t = puzzles::piece(n, i);
        if (!t)
            faults.push_back({"", "tile b" + k + " is missing"});
        else if (const Property* rec = t->get<Property>())
            counts.push_back(rec->pro);
        else
            counts.push_back(0);
        if (puzzles::missing(n, "bg/result/r" + k))
            faults.push_back({"", "result slot bg/result/r" + k + " is missing"});
    }
    for (int i = 1; i <= board.total_hit; ++i)
        if (puzzles::missing(n, "bg/h" + std::to_string(i)))
            faults.push_back({"", "hole bg/h" + std::to_string(i) + " is missing"});
    if (puzzles::missing(n, "bg/result/glow")) faults.push_back({"", "the marker bg/result/glow is missing"});
    if (!n.find_child("ball")) faults.push_back({"", "the ball is missing"});
    // counts gets one entry per tile found, 0 for a tile without a Property, so a full list means
    // no tile is missing. With fewer, the order test would judge an incomplete row.
    if (static_cast<int>(counts.size()) == board.total_objects &&
        !puzzles::step_walk::some_order_wins(counts, board.total_hit))
        faults.push_back(
            {"", "no order of the tiles' step counts (their Property.pro) takes the ball to hole " +
                     std::to_string(board.total_hit) + "; the panel can never be solved"});
}
