#pragma once
// Twelve pieces in numbered slots: select a piece, then a neighbouring slot to move it to (into an
// empty piece's slot, or trading places with any piece), or press a button that shifts every piece
// on its slot cycle one step. Solved when every piece stands in its answer slot. The neighbour and
// cycle tables are fixed (puzzles/swap_move_tables.h).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/math/vec.h"
#include "platform/tween/tween.h"
#include "puzzles/panel_faults.h"
#include "puzzles/panel_frame.h"
#include "puzzles/swap_move_tables.h"

class Swap_Move : public puzzles::PanelFrame<Swap_Move> {
public:
    lk::Ref<lk::Node> current_target;
    std::vector<std::int32_t> temp_arr;
    lk::Sequence scale_Sequence;
    bool move = true;
    lk::Ref<lk::Node> mclip1;
    lk::Ref<lk::Node> mclip2;
    std::int32_t count1 = 1;
    lk::Vec2 temp_pos1{};
    lk::Vec2 temp_pos2{};
    // Scene: true, a piece moves only into a neighbouring slot held by an empty piece; false, it
    // trades places with any neighbouring piece.
    bool empty_object = true;
    bool move_condition = true;
    std::int32_t how_many_empty = 0;
    std::int32_t seen_val = 0;
    std::int32_t total_objects = 12;
    std::int32_t total_buttons = 1;
    std::array<std::int32_t, 12> ans_arr = puzzles::swap_move::stock_ans;

    Swap_Move();
    static void reflect(lk::Reflector<Swap_Move>& r);

    void on_enable() override { enable_standard(seen_val); }
    void on_start() override;
    void on_tick(float dt) override;
    void on_disable() override;

    void click_fun();
    void move_fun();
    void check_fun();
    void skip_fun() { skip_fun_standard(); }
    void skip_visible() { skip_visible_standard(); }

    // The piece standing in `slot`, or null.
    lk::Node* piece_in(int slot) const;

private:
    void select(lk::Node& n);
    void show_neighbours();
    void trade();
    void refuse();
    void wrong_press(lk::Node& pressed);
    void stop_pulse();
};

namespace puzzles {
// Content faults: a missing piece or button, a button whose number has no cycle, a cycle through a
// slot no piece marks.
void find_swap_move_faults(const Swap_Move& board, PanelFaults& faults);
}  // namespace puzzles
