#pragma once
// A dial with two hands; each button turns one hand a twelfth of a turn forward (clockwise, as drawn).
// Solved when the first hand stands on step 4 and the second on step 2 (four and two o'clock), once
// the panel's clue has been seen.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "puzzles/panel_faults.h"
#include "puzzles/panel_frame.h"

class Clock_two_sides : public puzzles::PanelFrame<Clock_two_sides> {
public:
    bool move_condition = true;
    std::string answer;
    std::int32_t seen_val = 8;
    lk::Ref<lk::Node> current_target;
    std::vector<std::int32_t> temp_arr;
    bool move = true;
    lk::Ref<lk::Node> mclip1;
    lk::Ref<lk::Node> mclip2;
    std::int32_t total_objects = 12;
    // How far a hand has turned forward from twelve, in degrees, at each step; steps never pass 13.
    std::array<std::int32_t, 25> rot_arr = stock_angles();
    std::array<std::int32_t, 13> val_arr{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1};
    std::array<std::int32_t, 13> frame_arr{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1};
    std::int32_t rot_val = 0;
    std::int32_t rot_val2 = 0;
    lk::Ref<lk::Node> rot_mc;
    lk::Ref<lk::Node> rot_mc2;

    static void reflect(lk::Reflector<Clock_two_sides>& r);

    void on_enable() override { enable_standard(seen_val); }
    void on_start() override;
    void on_tick(float dt) override;
    void on_disable() override;

    void on_clk();
    void check_fun();
    void skip_fun() { skip_fun_standard(); }
    void skip_visible() { skip_visible_standard(); }
    void move_enab_fun() { move = true; }
    // Both hands set and left wrong: the cue, and the next attempt starts.
    void judge_hands();

private:
    static std::array<std::int32_t, 25> stock_angles();
    void turn(lk::Node* hand, std::int32_t& step);

    // Hands turned since the dial was fresh or last judged wrong: 1 the first, 2 the second.
    int touched_ = 0;
    std::uint64_t presses_ = 0;
    std::uint64_t judged_press_ = 0;
};

namespace puzzles {
// Content faults: a hand not set, or no button for one of the hands.
void find_clock_two_sides_faults(const Clock_two_sides& dial, PanelFaults& faults);
}  // namespace puzzles
