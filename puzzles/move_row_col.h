#pragma once
// Five pieces on a 5 x 5 grid of holes: press a piece, and arrows show for each direction whose next
// hole is free; an arrow slides the piece that way until the edge or another piece stops it. Solved
// when every piece stands on its own target hole (puzzles/row_col_grid.h).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "puzzles/panel_faults.h"
#include "puzzles/panel_frame.h"
#include "puzzles/row_col_grid.h"

class Move_Row_Col : public puzzles::PanelFrame<Move_Row_Col> {
public:
    bool move_condition = true;
    std::string answer;
    std::int32_t seen_val = 0;
    lk::Ref<lk::Node> current_target;
    std::vector<std::int32_t> temp_arr;
    bool move = true;
    lk::Ref<lk::Node> mclip1;
    lk::Ref<lk::Node> mclip2;
    lk::Ref<lk::Node> arrow_mc;
    std::int32_t total_objects = puzzles::row_col::total_objects;
    std::int32_t total_boxes = puzzles::row_col::total_boxes;
    std::int32_t row_count = puzzles::row_col::row_count;
    // The hole number of the selected piece.
    std::int32_t clip_pos = 1;
    float float_count = 1.2f;
    // Index = piece number (entry 0 a filler): the hole each piece starts on.
    std::array<std::int32_t, 6> b_pos_arr = puzzles::row_col::b_pos_arr;
    // Index = piece number (entry 0 a filler): the hole each piece must end on.
    std::array<std::int32_t, 6> ans_pos_arr = puzzles::row_col::ans_pos_arr;

    static void reflect(lk::Reflector<Move_Row_Col>& r);

    void on_enable() override { enable_standard(seen_val); }
    void on_start() override;
    void on_tick(float dt) override;
    void on_disable() override;

    void on_clk();
    void btn_clk();
    void check_fun();
    void skip_fun() { skip_fun_standard(); }
    void skip_visible() { skip_visible_standard(); }
    void move_enab_fun() { move = true; }

    lk::Node* hole(int i) const;
    lk::Node* arrow(int d) const;
    // The grid as the holes' records say it is now.
    puzzles::row_col::Grid grid() const;

private:
    // Holes and arrows to their starting records (set-up without adding components).
    void init_holes();
    void place_pieces();
};

namespace puzzles {
// Content faults: a missing hole, piece, arrow group or arrow.
void find_move_row_col_faults(const Move_Row_Col& board, PanelFaults& faults);
}  // namespace puzzles
