#pragma once
// Step sequence: six tiles carry signed step counts; each press puts a tile into the next of six
// result slots, and when the row is full a ball walks the track slot by slot, by each count. Solved
// when the ball reaches the last hole during the last slot. A zero or too large count, a step off
// the track or a slot that begins on a trap hole (4 or 7) sends the board back to its start, and so
// does a walk that ends anywhere else, so the player can always try again.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/math/vec.h"
#include "platform/time/task.h"
#include "platform/tween/tween.h"
#include "puzzles/panel_faults.h"
#include "puzzles/panel_frame.h"

class Swap_Move1 : public puzzles::PanelFrame<Swap_Move1> {
public:
    lk::Ref<lk::Node> current_target;
    // The ball's current move.
    lk::Tween scale_Sequence;
    bool move = true;
    std::int32_t seen_val = 0;
    std::int32_t total_objects = 6;
    std::int32_t total_hit = 11;
    // Tiles put into result slots so far.
    std::int32_t temp = 0;
    // The hole the ball stands on (0 = home).
    std::int32_t pos = 0;
    std::int32_t cnt = 0;
    // Steps of the slot being walked.
    std::int32_t d = 0;
    lk::Vec2 temp_pos2{};
    lk::Vec3 ball_pos{};
    std::string sign;

    Swap_Move1() { saw_another_hint = 3; }
    static void reflect(lk::Reflector<Swap_Move1>& r);

    void on_enable() override { enable_standard(seen_val); }
    void on_start() override;
    void on_tick(float dt) override;
    void on_disable() override;

    void click_fun();
    // Starts the walk (nothing in the game calls it; the sixth tile starts the walk itself).
    void move_f();
    void reset();
    void check_fun();
    void skip_fun() { skip_fun_standard(); }
    void skip_visible() { skip_visible_standard(); }

    lk::Node* tile(int i) const;
    lk::Node* result_slot(int i) const;
    lk::Node* track_hole(int i) const;

private:
    lk::Task move_fun();
    void back_to_start();
};

namespace puzzles {
// Content faults: a missing tile, result slot, marker, hole or ball; tiles whose counts no order of
// pressing turns into a win.
void find_swap_move1_faults(const Swap_Move1& board, PanelFaults& faults);
}  // namespace puzzles
