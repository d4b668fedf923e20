#pragma once
// The configurable board: pieces "b1".."bN" stand in numbered slots, a neighbour table per panel
// (`path_arr`) says where a piece may go, and the panel is solved when the pieces stand in the slots
// `answer` lists. `how_many_empty` picks the board: 0 free trade (select two pieces, they trade
// places), 1 sliding board (the last piece is the hole), 2 or more tokens and holes (a selected token
// walks into neighbouring holes and stays selected). Pieces with the same `Property.id` stand in for
// each other in the answer; an id of "no" always counts as right.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/math/vec.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"
#include "puzzles/panel_faults.h"
#include "puzzles/panel_frame.h"

class Property;

class Swap_All_in_One : public puzzles::PanelFrame<Swap_All_in_One> {
public:
    // The neighbour table has 80 entries and entry 0 is not used.
    static constexpr int kMaxPieces = 79;

    Swap_All_in_One();

    // Scene fields, in declaration order (saw_another_hint, iobj_remove, iobj_conditions, Skip and
    // skip_val are the frame's).
    std::string answer;
    std::int32_t how_many_empty = 0;
    std::vector<std::int32_t> answer_arr;
    bool self_puzzle = false;
    std::int32_t check_value_only = 0;
    std::string need_conditions;
    lk::Ref<lk::Node> current_target;
    std::vector<std::int32_t> temp_arr;
    lk::Sequence scale_Sequence;
    lk::Sequence swap_Sequence;
    bool move = true;
    lk::Ref<lk::Node> mclip1;
    lk::Ref<lk::Node> mclip2;
    lk::Vec2 temp_pos1{0, 0};
    lk::Vec2 temp_pos2{0, 0};
    // Entry k (1..N): the neighbour slots of slot k.
    std::array<std::vector<std::int32_t>, kMaxPieces + 1> main_arr{};
    float _moveDuration = 0.3f;
    std::string _moveEffect;  // an ease by its standard name; "" = the game's default ease
    std::vector<std::string> path_arr;
    bool path_available = true;
    bool move_effect = true;
    bool move_with_rot = false;

    static void reflect(lk::Reflector<Swap_All_in_One>& r);

    void on_enable() override;
    void on_start() override;
    void on_tick(float dt) override;
    void on_disable() override;

    // The press handlers, by board.
    void click_fun();
    void single_empty_click_fun();
    void multi_empty_click_fun();

    void move_enab_fun();
    void check_fun();
    void skip_fun();
    void skip_visible();
    // What a solution needs besides the pieces: self_puzzle, or the clue seen and need_conditions.
    bool clue_requirement_met() const;

    // Pieces 1..N (N = entries of path_arr, at most 79); null where a piece is missing.
    int piece_count() const { return static_cast<int>(pieces_.size()) - 1; }
    lk::Node* piece(int k) const;
    // The slot piece k stands in (its Property.val); 0 for a missing piece.
    int slot_of(int k) const;
    // How many pieces stand right, as the last check counted them.
    int right_count() const { return right_count_; }

private:
    bool is_piece(const lk::Node* n) const;
    Property* record(const lk::Node* n) const;
    bool neighbours(const lk::Node& from, const lk::Node& to) const;
    lk::Node* piece_in_slot(int slot) const;
    void order_back(lk::Node* n) const;
    void scale_back(lk::Node* n) const;

    void start_pulse(lk::Node& n);
    void stop_pulse();
    void show_neighbours();
    void make_move();
    void refuse_move(lk::Node& pressed);
    void leave_trail();
    int count_right_pieces();
    void show_glow(int k, bool on) const;

    std::vector<lk::Ref<lk::Node>> pieces_{nullptr};
    lk::Ease move_ease_ = lk::Ease::Unset;
    int right_count_ = 0;
};

namespace puzzles {
// Content faults of a board: more than 79 entries in path_arr, a neighbour list or answer that does
// not parse, a neighbour that is not a piece, a missing piece, an answer shorter than the pieces it
// judges, holes for every piece, an unknown ease, a move duration outside 0.2..2 seconds.
void find_swap_board_faults(const Swap_All_in_One& board, PanelFaults& faults);
}  // namespace puzzles
