/*
 * Turns presses on numbered buttons into an entry string and opens the lock when that string
 * equals the answer. click_fun blocks the mouse, lets the press function for the lock's kind
 * update val_arr or, for a sequence, val_get_arr, and schedules check_fun. check_fun builds the
 * text and then succeeds, restarts a sequence, or frees the mouse and leaves the wrong entry to
 * note_wrong_entry. Dial and symbol locks get their wrong cue later, from judge_entry, once the
 * attempt is complete and left alone. on_start must come first: it counts the buttons and gives
 * them the records that presses and resets read.
 */
#include "puzzles/number_lock.h"

#include <algorithm>
#include <cmath>

#include "items/click_fun.h"
#include "items/item_nodes.h"
#include "items/property.h"
#include "platform/render/visuals.h"
#include "platform/tween/tweens.h"
#include "puzzles/puzzle_text.h"

namespace {

// A whole-degree angle in [0, 360) from a node's z angle, halves to the even neighbour.
std::int32_t whole_degrees(float z) {
    // Rounding can reach the top of the range: 359.7 becomes 360, which the next line turns into
    // 0.
    int d = lk::round_half_even(items::normalized_angles({0, 0, z}).z);
    return d >= 360 ? d - 360 : d;
}

void show(lk::Node* n, bool on) {
    // Null is accepted because the children looked up by the callers, such as "top" and "bot", may
    // be absent.
    if (n) n->set_active(on);
}

}  // namespace

void NumberLock::reflect(lk::Reflector<NumberLock>& r) {
    r.field("answer", &NumberLock::answer);
    frame_field(r, "saw_another_hint", &NumberLock::saw_another_hint).range(0, 314);
    frame_field(r, "iobj_remove", &NumberLock::iobj_remove);
    frame_field(r, "iobj_conditions", &NumberLock::iobj_conditions);
    r.field("rot_angle", &NumberLock::rot_angle);
    r.field("order_click", &NumberLock::order_click);
    r.field("loader", &NumberLock::loader);
    r.field("click_count", &NumberLock::click_count);
    r.field("click_eff", &NumberLock::click_eff);
    r.field("order_click_blink_effect", &NumberLock::order_click_blink_effect);
    frame_field(r, "Skip", &NumberLock::Skip);
    r.field("need_conditions", &NumberLock::need_conditions);
    reflect_frame_ops(r);
    r.op("judge_entry", &NumberLock::judge_entry);
}

// The order of the tests settles mixed flags: a panel with both order_click and click_count set is
// a sequence lock.
NumberLock::LockKind NumberLock::kind() const {
    if (order_click) return LockKind::sequence;
    if (click_count) return LockKind::counting;
    if (rot_angle != 0) return LockKind::dial;
    return LockKind::symbol;
}

lk::Node* NumberLock::button(int i) const {
    return node().find_child("b" + std::to_string(i));
}

std::vector<lk::Node*> NumberLock::buttons() const {
    std::vector<lk::Node*> out;
    for (int i = 1; i <= total_buttons; ++i)
        if (lk::Node* b = button(i)) out.push_back(b);
    return out;
}

lk::Node* NumberLock::loader_node() const {
    return node().find("bg/loader");
}

std::int32_t NumberLock::dial_value(const Property& p) const {
    if (p.pro != 0) return p.pro;
    return p.pos;
}

// ---- hooks

void NumberLock::on_enable() {
    if (!bind()) return;
    show_skip(false);
    // The skip button was just hidden and comes back only when skipping is on, the clue has been
    // seen and the conditions hold.
    if (Skip && clue_flag() && Global->conditions_checker(need_conditions)) show_skip(true);
    report_to_overlay();
    run_held_steps();
}

void NumberLock::on_start() {
    bind();
    {
        puzzles::PanelFaults faults;
        puzzles::find_number_lock_faults(*this, faults);
        puzzles::log_faults(*this, faults);
    }
    // The cap keeps i within val_arr, whose last index is kMaxButtons.
    const int last = std::min(node().child_count(), kMaxButtons);
    for (int i = 1; i <= last; ++i) {
        lk::Node* b = button(i);
        if (!b) continue;
        // Counts the buttons found, while later loops run from 1 to this total. With b1, b2 and b4
        // the total is 3, and those loops would stop before b4.
        ++total_buttons;
        if (!b->get<Click_fun>()) b->add<Click_fun>();
        if (!b->get<lk::BoxCollider>()) {
            auto* sprite = b->get<lk::Sprite>();
            // Without a sprite to measure, the click area falls back to one unit square.
            items::ensure_collider(*b, sprite ? sprite->local_size() : lk::Vec2{1, 1});
        }
        auto* p = b->get<Property>();
        if (!p) p = &b->add<Property>();
        // press_dial and press_symbol use val as the index into val_arr, and refuse values outside
        // 1 to kMaxButtons.
        p->val = i;
        p->pro = whole_degrees(b->local_rotation().z);
        // A dial's starting angle is part of the entry even before its first press.
        if (rot_angle != 0) val_arr[static_cast<std::size_t>(i)] = dial_value(*p);
    }
    if (loader) {
        // The Property holds rot_val, the running fill of the progress bar.
        if (lk::Node* l = loader_node(); l && !l->get<Property>()) l->add<Property>();
    }
    if (kind() == LockKind::counting)
        for (int i = 1; i <= total_buttons; ++i)
            show_count(i);
}

// Does nothing for a button without a "count" label, so the label is optional.
void NumberLock::show_count(int i) {
    lk::Node* b = button(i);
    lk::Node* label = b ? b->find_child("count") : nullptr;
    if (auto* t = label ? label->get<lk::TextLabel>() : nullptr)
        t->text = std::to_string(val_arr[static_cast<std::size_t>(i)]);
}

void NumberLock::on_disable() {
    show_skip(false);
    // Hidden from within the open view (open_fun does so): the entries stay.
    if (Global::zoom) return;
    board_reset();
    end_wrong_cue();
    touched_.reset();
    val_get_arr.clear();
    // Copied before the values are cleared, because reset_symbols must know which symbol each
    // button was showing in order to hide it.
    const auto shown = val_arr;
    val_arr.fill(0);
    // Button tweens end before the resets below, or a dial still turning would overwrite its
    // restored angle.
    for (int i = 1; i <= kMaxButtons; ++i)
        if (lk::Node* b = button(i)) world().tweens().kill(*b, true);
    switch (kind()) {
        case LockKind::sequence:
            if (loader) {
                if (lk::Node* l = loader_node()) {
                    if (auto* p = l->get<Property>()) p->rot_val = 0;
                    if (auto* bar = l->get<lk::Image>()) {
                        // A fill tween still running would raise the bar again after it is set to
                        // 0.
                        world().tweens().kill(*bar);
                        bar->fill_amount = 0;
                    }
                }
            }
            raise_all_buttons();
            break;
        case LockKind::counting:
            // val_arr is already cleared here, so the labels return to 0.
            for (int i = 1; i <= total_buttons; ++i)
                show_count(i);
            break;
        case LockKind::dial:
            reset_dials();
            break;
        case LockKind::symbol:
            reset_symbols(shown);
            break;
    }
}

void NumberLock::reset_dials() {
    for (int i = 1; i <= kMaxButtons; ++i) {
        lk::Node* b = button(i);
        auto* p = b ? b->get<Property>() : nullptr;
        if (!p) continue;
        // Reads the angle stored in the record, not the node's own, which presses have turned. The
        // entry value is then rebuilt, since on_disable has just zeroed it.
        p->pro = whole_degrees(p->rotation.z);
        b->set_local_rotation({0, 0, static_cast<float>(p->pro)});
        val_arr[static_cast<std::size_t>(i)] = dial_value(*p);
    }
}

void NumberLock::reset_symbols(const std::array<std::int32_t, kMaxButtons + 1>& shown) {
    for (int i = 1; i <= kMaxButtons; ++i) {
        lk::Node* b = button(i);
        if (!b) continue;
        // Hide first, then show: for a button already on symbol 0 both lines act on the same
        // child, and the other order would leave it hidden.
        show(b->child(shown[static_cast<std::size_t>(i)]), false);
        show(b->child(0), true);
    }
}

void NumberLock::raise_all_buttons() {
    for (int i = 1; i <= total_buttons; ++i) {
        lk::Node* b = button(i);
        if (!b) continue;
        show(b->find_child("top"), true);
        show(b->find_child("bot"), false);
    }
}

// ---- presses

void NumberLock::click_fun(lk::Node& b) {
    if (!bind() || solved_flag()) return;
    end_wrong_cue();
    // Lets judge_entry tell whether another press came after the one it was scheduled for.
    ++presses_;
    // Reading starts after the "b", so "b12" gives 12. The range test matters because bitset::set
    // throws on an index past its end.
    if (auto k = items::number_in_name(b.name(), 1); k && *k >= 1 && *k <= kMaxButtons)
        touched_.set(static_cast<std::size_t>(*k));
    // Blocks further presses until this one has been checked; check_fun and restart_sequence turn
    // the mouse back on.
    Global::mouse_enabled = false;
    Global->Play_Sound("Clk_snd");
    switch (kind()) {
        case LockKind::sequence:
            press_sequence(b);
            break;
        case LockKind::counting:
            press_counting(b);
            break;
        case LockKind::dial:
            press_dial(b);
            break;
        case LockKind::symbol:
            press_symbol(b);
            break;
    }
    if (click_eff) {
        const lk::Vec3 s = b.local_scale();
        auto& tw = world().tweens();
        // Shrinks to 80 percent and returns to the scale read just before. The two halves take 0.2
        // seconds together, the same as the delay before check_fun.
        tw.sequence().append(tw.scale(b, {s.x * 0.8f, s.y * 0.8f, s.z}, 0.1f)).append(tw.scale(b, s, 0.1f));
    }
    schedule_step(&NumberLock::check_fun, 0.2f);
}

void NumberLock::press_sequence(lk::Node& b) {
    if (order_click_blink_effect) {
        if (auto* picture = b.get<lk::Sprite>()) {
            auto& tw = world().tweens();
            // Ends an earlier blink on the same sprite, so that two fades do not pull on it at
            // once.
            tw.kill(*picture);
            tw.sequence()
                .append(tw.fade(*picture, 1, 0.1f))
                .append_interval(0.1f)
                .append(tw.fade(*picture, 0, 0.1f));
        }
    }
    show(b.find_child("top"), false);
    show(b.find_child("bot"), true);
    // Stores the name without its "b", so "b12" is recorded as "12". Pressing a button twice
    // records it twice.
    val_get_arr.push_back(b.name().substr(1));
}

void NumberLock::press_counting(lk::Node& b) {
    auto k = items::number_in_name(b.name(), 1);
    if (!k || *k < 1 || *k > kMaxButtons) return;
    // The count has no upper limit here; note_wrong_entry restarts the counts when one passes its
    // answer.
    ++val_arr[static_cast<std::size_t>(*k)];
    show_count(*k);
}

void NumberLock::press_dial(lk::Node& b) {
    auto* p = b.get<Property>();
    if (!p || p->val < 1 || p->val > kMaxButtons) return;
    std::int32_t angle = p->pro + rot_angle;
    p->pro = angle;
    // A pos of 0 means no limit. With steps of 90 and a limit of 180 the dial goes 90, 180, then
    // 270 exceeds the limit and it lands on 90 again.
    if (p->pos != 0 && angle > p->pos) {
        // Past the limit: back to the start at once, then one step on.
        world().tweens().kill(b);
        lk::Vec3 r = b.local_rotation();
        b.set_local_rotation({r.x, r.y, 0});
        angle = p->pro = rot_angle;
    }
    // A full turn counts as 0: with steps of 90 and no limit, 270 is followed by 360, which is
    // stored and shown as 0.
    if (angle % 360 == 0) angle = p->pro = 0;
    // The entry takes the final angle at once, while the picture needs 0.2 seconds to turn there.
    val_arr[static_cast<std::size_t>(p->val)] = angle;
    lk::Vec3 r = b.local_rotation();
    world().tweens().rotate(b, {r.x, r.y, static_cast<float>(angle)}, 0.2f);
}

void NumberLock::press_symbol(lk::Node& b) {
    auto* p = b.get<Property>();
    if (!p || p->val < 1 || p->val > kMaxButtons) return;
    // A reference, so stepping it also updates the entry. With four children the index runs 0, 1,
    // 2, 3 and back to 0.
    std::int32_t& shown = val_arr[static_cast<std::size_t>(p->val)];
    show(b.child(shown), false);
    ++shown;
    if (shown > b.child_count() - 1) shown = 0;
    show(b.child(shown), true);
}

bool NumberLock::clue_requirement_met() const {
    return clue_flag() && Global && Global->conditions_checker(need_conditions);
}

void NumberLock::skip_fun() {
    if (!pay_for_skip()) return;
    // A paid skip ends in check_fun just as a press does, so both share one path to success.
    schedule_step(&NumberLock::check_fun, 0.2f, StepFor::verdict);
}

// ---- the check

std::string NumberLock::entry_text() const {
    std::string entry;
    if (kind() == LockKind::sequence) {
        for (auto& v : val_get_arr)
            entry += v + ",";
    } else {
        for (int i = 1; i <= total_buttons && i <= kMaxButtons; ++i)
            entry += std::to_string(val_arr[static_cast<std::size_t>(i)]) + ",";
    }
    return entry;
}

bool NumberLock::grid_sums_match() const {
    static constexpr int kRows[4] = {2, 4, 3, 2};
    static constexpr int kCols[4] = {2, 4, 2, 3};
    for (int r = 0; r < 4; ++r) {
        int rs = 0, cs = 0;
        for (int c = 0; c < 4; ++c) {
            // Buttons 1 to 16 lie row by row, four to a row. For r = 1 the first index walks 5, 6,
            // 7, 8 (the second row) and the second walks 2, 6, 10, 14 (the second column).
            rs += val_arr[static_cast<std::size_t>(1 + r * 4 + c)];
            cs += val_arr[static_cast<std::size_t>(1 + c * 4 + r)];
        }
        if (rs != kRows[r] || cs != kCols[r]) return false;
    }
    return true;
}

void NumberLock::note_wrong_entry() {
    if (kind() == LockKind::counting) {
        // Counts can only grow by presses, so one past its answer cannot be put right and the lock
        // restarts at once; lower counts may still get there.
        if (!count_past_answer()) return;
        wrong_cue(buttons());
        restart_counts();
        return;
    }
    // A sequence without a loader comes here while it is correct but unfinished, and that deserves
    // no cue.
    if (kind() == LockKind::sequence || !attempt_complete()) return;
    judged_press_ = presses_;
    schedule_step(&NumberLock::judge_entry, puzzles::kSettleSeconds);
}

void NumberLock::judge_entry() {
    // Pressed again since: that press is judged in its turn.
    if (judged_press_ != presses_ || solved_flag()) return;
    // Tests the entry afresh, because the cue must answer what the lock shows now.
    if (entry_text() == answer || (Global::current_zoom == 15 && grid_sums_match())) return;
    wrong_cue(buttons());
    // The buttons keep their state, but each has to be pressed again before the next wrong cue.
    touched_.reset();
}

bool NumberLock::attempt_complete() const {
    // The grid is complete once as many tiles are lit as its sums ask for.
    if (Global::current_zoom == 15) {
        int lit = 0;
        for (int i = 1; i <= 16; ++i)
            lit += val_arr[static_cast<std::size_t>(i)];
        return lit == 2 + 4 + 3 + 2;
    }
    // Until every button has been pressed at least once the attempt counts as unfinished, so a
    // lock with one button left alone gets no wrong cue.
    for (int i = 1; i <= total_buttons; ++i)
        if (!touched_.test(static_cast<std::size_t>(i))) return false;
    return total_buttons > 0;
}

bool NumberLock::count_past_answer() const {
    // An answer that does not parse gives no limits, so the counts are never restarted on its
    // account.
    auto wanted = puzzles::parse_lock_answer(answer);
    if (!wanted) return false;
    for (int i = 1; i <= total_buttons; ++i) {
        const auto at = static_cast<std::size_t>(i - 1);
        // Buttons beyond the end of the answer should stay at 0. For "2,0,1," the counts 2, 1, 0
        // are past the answer, because button 2 has 1 where 0 is wanted.
        const int want = at < wanted->size() ? (*wanted)[at] : 0;
        if (val_arr[static_cast<std::size_t>(i)] > want) return true;
    }
    return false;
}

void NumberLock::restart_counts() {
    for (int i = 1; i <= total_buttons; ++i) {
        val_arr[static_cast<std::size_t>(i)] = 0;
        show_count(i);
    }
}

void NumberLock::restart_sequence() {
    wrong_cue(buttons());
    val_get_arr.clear();
    raise_all_buttons();
    // Without a bar there is nothing to wait for; with one, the mouse returns after the 0.5
    // seconds the bar takes to empty.
    if (!loader) {
        Global::mouse_enabled = true;
        return;
    }
    if (lk::Node* l = loader_node()) {
        if (auto* p = l->get<Property>()) p->rot_val = 0;
        if (auto* bar = l->get<lk::Image>()) world().tweens().fill(*bar, 0, 0.5f);
    }
    Global->invoke("mouse_enab_fun", 0.5f);
}

void NumberLock::check_fun() {
    if (!bind()) return;
    std::string entry;
    if (!skip_val) {
        entry = entry_text();
        if (kind() == LockKind::sequence) {
            const bool clue = clue_flag();
            if (!clue) lk::log::error("Please Watch hint..." + zoom_text());
            // Judges a sequence press by press: the entry must be the start of the answer. For
            // "3,1,4," the entry "3," goes on, while "3,4," starts over. Until the clue has been
            // seen even a right press starts over.
            if (entry.size() > answer.size() || answer.compare(0, entry.size(), entry) != 0 || !clue) {
                restart_sequence();
                return;
            }
            if (loader) {
                lk::Node* l = loader_node();
                if (auto* p = l ? l->get<Property>() : nullptr) {
                    // Half the text length is the number of presses when the button numbers have
                    // one digit: "3,1,4," has six characters, so each press adds a third.
                    p->rot_val += 1.0f / (static_cast<float>(answer.size()) * 0.5f);
                    if (auto* bar = l->get<lk::Image>()) world().tweens().fill(*bar, p->rot_val, 0.5f);
                }
                Global->invoke("mouse_enab_fun", 0.5f);
                // An unfinished entry stops here, with the mouse due back when the bar has filled;
                // a finished one goes on to the conditions.
                if (entry != answer) return;
            }
        }
        // Setting skip_val lets a right grid pass the next test although its entry text may differ
        // from the answer.
        if (Global::current_zoom == 15 && grid_sums_match()) skip_val = true;
    }
    if (entry != answer && !skip_val) {
        Global::mouse_enabled = true;
        note_wrong_entry();
        return;
    }
    // Asked of skips as well, since skip_val replaces only the comparison of the entry.
    const bool conditions = Global->conditions_checker(need_conditions);
    if (!clue_flag() || !conditions) {
        // The right entry, refused until its clue is seen: the press is still answered.
        wrong_cue(buttons());
        val_get_arr.clear();
        lk::log::error(std::string(conditions ? "True" : "False") + "Please Watch Hint...." + zoom_text());
        Global::mouse_enabled = true;
        return;
    }
    lk::log::debug("sucessss...zoom..." + zoom_text());
    run_success_steps(0.5f);
}

// ---- content faults

void puzzles::find_number_lock_faults(const NumberLock& lock, PanelFaults& faults) {
    const lk::Node& n = lock.node();
    // Buttons are numbered from 1; the lock reads buttons 1..N, so one missing number hides the rest.
    int found = 0, first_gap = 0, highest = 0;
    for (int i = 1; i <= n.child_count(); ++i) {
        if (n.find_child("b" + std::to_string(i))) {
            ++found;
            highest = i;
            if (first_gap != 0) continue;
        } else if (first_gap == 0) {
            first_gap = i;
        }
    }
    // A gap counts only if a higher button follows. Among four children, b1, b2 and b4 report b3,
    // while b1 and b2 beside two other nodes report nothing.
    if (first_gap != 0 && highest > first_gap)
        faults.push_back({"", "button b" + std::to_string(first_gap) +
                                  " is missing; buttons must be numbered b1, b2, ... without gaps (b" +
                                  std::to_string(highest) + " found)"});
    if (highest > NumberLock::kMaxButtons)
        faults.push_back({"", std::to_string(highest) + " buttons; a lock has at most " +
                                  std::to_string(NumberLock::kMaxButtons)});
    if (found == 0) faults.push_back({"", "no buttons b1, b2, ... under the lock's node"});

    if (!items::number_in_name(n.name(), 4) || n.name().rfind("zoom", 0) != 0)
        faults.push_back(
            {"", "a lock sits on its zoom view node (\"zoom\" + number), where the skip button finds it"});
    // This view also opens by its row and column sums, so an empty answer or a different number of
    // entries is no fault there.
    const bool grid_view = n.name() == "zoom15";
    if (lock.answer.empty()) {
        if (!grid_view) faults.push_back({"answer", "answer is empty; the lock opens only by a skip"});
    } else if (auto entries = puzzles::parse_lock_answer(lock.answer); !entries) {
        faults.push_back(
            {"answer", "answer \"" + lock.answer +
                           "\" does not parse: write each number followed by a comma, as \"2,0,1,\""});
    } else if (lock.kind() != NumberLock::LockKind::sequence && !grid_view &&
               static_cast<int>(entries->size()) != std::min(found, NumberLock::kMaxButtons)) {
        // These kinds write one number per button, so an answer of another length cannot equal the
        // entry.
        faults.push_back({"answer", "answer lists " + std::to_string(entries->size()) + " entries for " +
                                        std::to_string(found) + " buttons; it can never match"});
    } else if (lock.kind() == NumberLock::LockKind::sequence) {
        // A sequence may have any length and repeat buttons, so its numbers are checked against
        // the buttons instead of its length.
        for (int b : *entries)
            if (b < 1 || b > found)
                faults.push_back({"answer", "answer presses button " + std::to_string(b) +
                                                ", which the lock does not have"});
    }
    if (lock.kind() == NumberLock::LockKind::sequence && lock.loader && !n.find("bg/loader"))
        faults.push_back({"loader", "loader is set but the node bg/loader is missing"});
}
