#pragma once
// The combination lock: numbered buttons "b1".."bN" under the zoom view node, whose combined state
// must spell `answer`. One component, four kinds of lock chosen by the panel's flags: a sequence
// lock (order_click), a counting lock (click_count), a dial lock (rot_angle not 0), else a symbol
// lock. Presses arrive from the buttons' click actions; there is no frame tick and no input gate.
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "puzzles/panel_faults.h"
#include "puzzles/panel_frame.h"
#include "rooms/number_lock_link.h"

class NumberLock : public puzzles::PanelFrame<NumberLock>, public NumberLockLink {
public:
    static constexpr int kMaxButtons = 96;

    // Scene fields, in declaration order (saw_another_hint, iobj_remove, iobj_conditions, Skip and
    // skip_val are the frame's).
    std::string answer;
    std::int32_t rot_angle = 0;
    bool order_click = false;
    bool loader = false;
    bool click_count = false;
    bool click_eff = true;
    bool order_click_blink_effect = false;
    std::string need_conditions;

    // State of button i at index i (1..96).
    std::array<std::int32_t, kMaxButtons + 1> val_arr{};
    // Sequence lock: the numbers of the buttons pressed so far, in order.
    std::vector<std::string> val_get_arr;
    std::int32_t total_buttons = 0;

    enum class LockKind { sequence, counting, dial, symbol };
    LockKind kind() const;

    static void reflect(lk::Reflector<NumberLock>& r);

    void on_enable() override;
    void on_start() override;
    void on_disable() override;

    void click_fun(lk::Node& button) override;
    void skip_fun() override;
    void check_fun();
    // A whole lock left set and wrong: the cue, and the next attempt starts.
    void judge_entry();
    // What a solution needs besides the entry: the clue seen and need_conditions.
    bool clue_requirement_met() const;

    // The button "b"+i, or null.
    lk::Node* button(int i) const;
    // Buttons 1..total_buttons, as the wrong cue shakes them.
    std::vector<lk::Node*> buttons() const;
    lk::Node* loader_node() const;
    // The entry the buttons spell now ("2,0,1,"), as check_fun compares it with `answer`.
    std::string entry_text() const;

private:
    void press_sequence(lk::Node& b);
    void press_counting(lk::Node& b);
    void press_dial(lk::Node& b);
    void press_symbol(lk::Node& b);
    // A wrong sequence entry: the sequence starts over and the bar empties.
    void restart_sequence();
    void raise_all_buttons();
    // The row and column sums of buttons 1..16 that open the lock of view 15, whatever its answer.
    bool grid_sums_match() const;
    void reset_dials();
    void reset_symbols(const std::array<std::int32_t, kMaxButtons + 1>& shown);
    std::int32_t dial_value(const class Property& p) const;
    // After a wrong entry: a count past its answer is answered now and the counts start over;
    // a whole lock is judged once it is complete and left alone.
    void note_wrong_entry();
    bool attempt_complete() const;
    bool count_past_answer() const;
    void restart_counts();
    // A counting button's child "count" shows its presses.
    void show_count(int i);

    // Buttons pressed since the lock was fresh or last judged wrong.
    std::bitset<kMaxButtons + 1> touched_;
    std::uint64_t presses_ = 0;
    std::uint64_t judged_press_ = 0;
};

namespace puzzles {
// Content faults of a lock: a gap in the button numbers, more than 96 buttons, an answer that is not
// a list of numbers each followed by a comma, a missing loader bar.
void find_number_lock_faults(const NumberLock& lock, PanelFaults& faults);
}  // namespace puzzles
