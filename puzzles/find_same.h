#pragma once
// Pairs: face-down cards; turn two over, and if their keys (Property.id) match they stay face up,
// otherwise both turn back. Solved when every card is matched.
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

class FindSame : public puzzles::PanelFrame<FindSame> {
public:
    lk::Ref<lk::Node> current_target;
    std::vector<std::int32_t> temp_arr;
    lk::Sequence scale_Sequence;
    lk::Sequence scale_Sequence2;
    bool move = true;
    lk::Ref<lk::Node> mclip1;
    lk::Ref<lk::Node> mclip2;
    lk::Vec2 temp_pos1{};
    lk::Vec2 temp_pos2{};
    std::int32_t seen_val = 0;
    std::int32_t total_objects = 12;
    std::array<std::int32_t, 20> ans_arr{};

    static void reflect(lk::Reflector<FindSame>& r);

    void on_enable() override { enable_standard(seen_val); }
    void on_start() override;
    void on_tick(float dt) override;
    void on_disable() override;

    void click_fun();
    void cond_chk();
    void check_fun();
    void enable_fun() { move = true; }
    void move_enab_fun() { move = true; }
    void skip_fun() { skip_fun_standard(); }
    void skip_visible() { skip_visible_standard(); }

private:
    // Edge-on, the face set to `face` (1 up, 0 down), flat again: 1 s in all.
    lk::Sequence turn(lk::Node& card, float face);
};

namespace puzzles {
// Content faults: a missing card or face, a key held by an odd number of cards (it can never be
// matched in full).
void find_find_same_faults(const FindSame& board, PanelFaults& faults);
}  // namespace puzzles
