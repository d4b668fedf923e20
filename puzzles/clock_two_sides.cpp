/*
 * Runs a dial with two hands, each held as a step count that is looked up in a table of angles. A
 * press goes from on_tick() to on_clk(), which advances one count, redraws both hands and
 * schedules check_fun() for when the turn has ended. That either solves the panel or, once both
 * hands have been touched, schedules judge_hands(). The press counter ties a verdict to the press
 * that asked for it, so turning on voids it.
 */
#include "puzzles/clock_two_sides.h"

#include <cstddef>

#include "platform/tween/tweens.h"
#include "puzzles/board_nodes.h"

std::array<std::int32_t, 25> Clock_two_sides::stock_angles() {
    std::array<std::int32_t, 25> a{};
    // 30 degrees a step: step 4 is 120, step 12 is 360, and step 13 is 390, one o'clock on the
    // second lap.
    for (int i = 0; i <= 13; ++i)
        a[static_cast<std::size_t>(i)] = 30 * i;
    for (int i = 14; i < 25; ++i)
        a[static_cast<std::size_t>(i)] = 410 + 29 * (i - 14);
    return a;
}

void Clock_two_sides::reflect(lk::Reflector<Clock_two_sides>& r) {
    frame_field(r, "Skip", &Clock_two_sides::Skip);
    r.field("rot_mc", &Clock_two_sides::rot_mc);
    r.field("rot_mc2", &Clock_two_sides::rot_mc2);
    reflect_frame_ops(r);
    r.op("on_clk", &Clock_two_sides::on_clk);
    r.op("skip_visible", &Clock_two_sides::skip_visible);
    r.op("move_enab_fun", &Clock_two_sides::move_enab_fun);
    r.op("judge_hands", &Clock_two_sides::judge_hands);
}

void Clock_two_sides::on_start() {
    bind();
    {
        puzzles::PanelFaults faults;
        puzzles::find_clock_two_sides_faults(*this, faults);
        puzzles::log_faults(*this, faults);
    }
}

void Clock_two_sides::on_tick(float) {
    lk::Node* n = standard_press();
    if (!n) return;
    const Property* rec = n->get<Property>();
    if (named(n, "skip") || (rec && rec->id == "button")) on_clk();
}

// Both branches take 0.5 s in all, the delay on_clk() gives check_fun(); change them together.
void Clock_two_sides::turn(lk::Node* hand, std::int32_t& step) {
    const std::int32_t angle = rot_arr[static_cast<std::size_t>(step)];
    if (hand) {
        // A hand turns forward the way a clock's does, clockwise: the scene's angles count the other
        // way, so step 4 is drawn at four o'clock, where a player reads it.
        auto& tw = world().tweens();
        const lk::Vec3 r = hand->local_rotation();
        if (angle <= 360) {
            tw.rotate(*hand, {r.x, r.y, static_cast<float>(-angle)}, 0.5f);
        } else {
            // Through twelve, so the hand keeps turning forward past it.
            tw.sequence()
                .append(tw.rotate(*hand, {r.x, r.y, -360}, 0.25f))
                .append(tw.rotate(*hand, {r.x, r.y, static_cast<float>(-angle)}, 0.25f));
        }
    }
    // Folded only after the lookup: a press at step 12 makes 13, the hand is sent to 390, and the
    // step becomes 1, whose 30 degrees is the same place on the dial.
    if (step > 12) step -= 12;
}

void Clock_two_sides::on_clk() {
    lk::Node* n = current_target.get();
    if (!n) return;
    if (named(n, "skip")) {
        skip_fun();
        return;
    }
    if (n->name().find("btn") == std::string::npos) return;
    const Property* rec = n->get<Property>();
    // Val 1 picks the first hand; another val, or no record, picks the second.
    const bool first = rec && rec->val == 1;
    if (first)
        ++rot_val;
    else
        ++rot_val2;
    ++presses_;
    // One bit for each hand, so 3 means both were turned in this attempt.
    touched_ |= first ? 1 : 2;
    // The hand that was not pressed is sent to the angle it already has. Both counts are folded to
    // 12 or less here, before check_fun() compares them.
    turn(rot_mc.get(), rot_val);
    turn(rot_mc2.get(), rot_val2);
    schedule_step(&Clock_two_sides::check_fun, 0.5f);
}

void Clock_two_sides::check_fun() {
    if (!bind()) return;
    lk::log::debug("ans..." + std::to_string(rot_val) + "..." + std::to_string(rot_val2));
    if ((rot_val == 4 && rot_val2 == 2) || skip_val) {
        // A right setting whose clue is still unmet also returns here, so it is not cued as wrong.
        if (clue_requirement_standard(seen_val, "hint_false")) success_standard();
        return;
    }
    move = true;
    // One hand alone is not judged, since the player may still be about to turn the other.
    if (touched_ == 3) {
        judged_press_ = presses_;
        schedule_step(&Clock_two_sides::judge_hands, puzzles::kSettleSeconds);
    }
}

void Clock_two_sides::judge_hands() {
    // Turned again since: that press is judged in its turn.
    if (judged_press_ != presses_ || (rot_val == 4 && rot_val2 == 2)) return;
    wrong_cue({rot_mc.get(), rot_mc2.get()});
    // The hands stay where they are, but both must be turned again before the next verdict.
    touched_ = 0;
}

void Clock_two_sides::on_disable() {
    if (keeps_state_on_hide_standard()) return;
    board_reset();
    end_wrong_cue();
    move = !verdict_pending();
    touched_ = 0;
    rot_val = 0;
    rot_val2 = 0;
    for (lk::Node* hand : {rot_mc.get(), rot_mc2.get()}) {
        if (!hand) continue;
        // A turn still under way would carry the hand off zero.
        world().tweens().kill(*hand);
        const lk::Vec3 r = hand->local_rotation();
        // Must agree with the zeroed counts above, or the next press would turn the hand from a
        // place its step does not describe.
        hand->set_local_rotation({r.x, r.y, static_cast<float>(rot_arr[0])});
    }
}

void puzzles::find_clock_two_sides_faults(const Clock_two_sides& dial, PanelFaults& faults) {
    if (!dial.rot_mc) faults.push_back({"rot_mc", "rot_mc (the first hand) is not set"});
    if (!dial.rot_mc2) faults.push_back({"rot_mc2", "rot_mc2 (the second hand) is not set"});
    bool first = false, second = false;
    // Walks the whole panel with its own stack, since buttons may sit at any depth.
    std::vector<const lk::Node*> todo{&dial.node()};
    while (!todo.empty()) {
        const lk::Node* n = todo.back();
        todo.pop_back();
        const Property* rec = n->get<Property>();
        // Mirrors the tests in on_tick() and on_clk(), so a button counts here when a press on it
        // would turn a hand.
        if (rec && rec->id == "button" && n->name().find("btn") != std::string::npos)
            (rec->val == 1 ? first : second) = true;
        for (const auto& c : n->children())
            todo.push_back(c.get());
    }
    if (!first)
        faults.push_back({"",
                          "no button turns the first hand (a btn node whose Property has id \"button\" "
                          "and val 1)"});
    if (!second)
        faults.push_back({"",
                          "no button turns the second hand (a btn node whose Property has id \"button\" "
                          "and another val)"});
}
