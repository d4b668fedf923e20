#pragma once
// Track buttons slide fixed groups of tiles one place along their track, all at once; solved when
// every tile stands on its goal place. The sixteen tracks are fixed (puzzles/slide_tracks.h). A
// slide that meets a place without a tile ends there, and the check runs as after a full slide.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/tween/tween.h"
#include "puzzles/panel_faults.h"
#include "puzzles/panel_frame.h"
#include "puzzles/slide_tracks.h"

class move_puzzle1 : public puzzles::PanelFrame<move_puzzle1> {
public:
    lk::Ref<lk::Node> current_target;
    std::vector<std::int32_t> temp_arr;
    bool move = true;
    // From the end of a slide until check_fun has run.
    bool press = false;
    std::int32_t count1 = 1;
    lk::Sequence scale_Sequence;
    std::int32_t seen_val = 0;
    std::int32_t total_objects = 12;
    std::int32_t total_buttons = 1;
    // The button being worked.
    std::int32_t st = 1;
    // Goal place of tile i at index i-1. The stock goal puts tile 1 on place 10, but tile 1 starts on
    // place 1, which no track touches, so a scene that wants a panel players can solve sets its own.
    std::vector<std::int32_t> ans_arr{puzzles::slide::stock_ans.begin(), puzzles::slide::stock_ans.end()};

    // Tile states by place, written by presses on tiles; nothing reads it.
    static inline std::vector<std::int32_t> get_arr;

    move_puzzle1();
    static void reflect(lk::Reflector<move_puzzle1>& r);
    static void reset_class_state();

    void on_enable() override;
    void on_start() override;
    void on_tick(float dt) override;
    void on_disable() override;

    void on_clk();
    void swap_fun(lk::Node& tile);
    void move_fun();
    void check_fun();
    void skip_fun() { skip_fun_standard(); }
    void skip_visible();

private:
    void start_slide(lk::Node& button);
    // Where tiles stand on place k: the snapshot of node "b" + k.
    lk::Node* place(int k) const;
};

namespace puzzles {
// Content faults: a missing tile, a track button without a track or whose track reaches a place with
// no marker node, a goal that is not one place per tile.
void find_move_puzzle1_faults(const move_puzzle1& board, PanelFaults& faults);
}  // namespace puzzles
