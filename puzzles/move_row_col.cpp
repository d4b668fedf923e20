/*
 * Keeps the board as records on its nodes: a hole's Property id reads "block", "empty" or the
 * number of the piece on it, and a piece's pos names its hole. A press on a piece selects it and
 * shows the arrows; a press on an arrow rewrites the records at once, starts the move tween and
 * schedules check_fun, which compares the positions with the targets. grid() copies the hole
 * records into the form that the slide rules take. Set-up and reset share an order: init_holes
 * clears the hole records first, then place_pieces writes the piece numbers into them.
 */
#include "puzzles/move_row_col.h"

#include <cstddef>

#include "platform/tween/tweens.h"
#include "puzzles/board_nodes.h"

namespace rc = puzzles::row_col;
using puzzles::property_of;

void Move_Row_Col::reflect(lk::Reflector<Move_Row_Col>& r) {
    frame_field(r, "Skip", &Move_Row_Col::Skip);
    reflect_frame_ops(r);
    r.op("on_clk", &Move_Row_Col::on_clk);
    r.op("btn_clk", &Move_Row_Col::btn_clk);
    r.op("skip_visible", &Move_Row_Col::skip_visible);
    r.op("move_enab_fun", &Move_Row_Col::move_enab_fun);
}

lk::Node* Move_Row_Col::hole(int i) const {
    return node().find_child("h" + std::to_string(i));
}

// Null until on_start has found the arrow group, so callers test the result before using it.
lk::Node* Move_Row_Col::arrow(int d) const {
    return arrow_mc ? arrow_mc->find_child("btn" + std::to_string(d)) : nullptr;
}

void Move_Row_Col::init_holes() {
    int r = 1;
    for (int i = 1; i <= total_boxes; ++i) {
        if (auto* rec = property_of(hole(i))) {
            // Column 0 marks a blocked hole, which also gets row 0. Holes count from 1 and col_arr
            // from 0, hence the i - 1.
            const int col = rc::col_arr[static_cast<std::size_t>(i - 1)];
            rec->id = col == 0 ? "block" : "empty";
            rec->col = col;
            rec->val = i;
            rec->row = col == 0 ? 0 : r;
        }
        // With five holes to a row, r rises after hole 5, so hole 6 opens row 2. The step stands
        // outside the record test so that a missing hole does not shift the rows after it.
        if (i % row_count == 0) ++r;
    }
    for (int d = 1; d <= rc::arrow_count; ++d)
        if (auto* rec = property_of(arrow(d))) {
            // val is the direction that btn_clk hands to slide_end, and the id "button" is what
            // on_tick routes by.
            rec->val = d;
            rec->id = "button";
        }
}

void Move_Row_Col::place_pieces() {
    for (int k = 1; k <= total_objects; ++k) {
        auto* rec = property_of(puzzles::piece(node(), k));
        if (!rec) continue;
        rec->id = "b_mc";
        rec->val = k;
        rec->pos = b_pos_arr[static_cast<std::size_t>(k)];
        // The piece number replaces "empty", so grid() no longer reports this hole as free.
        if (auto* h = property_of(hole(rec->pos))) h->id = std::to_string(k);
    }
}

void Move_Row_Col::on_start() {
    bind();
    {
        puzzles::PanelFaults faults;
        puzzles::find_move_row_col_faults(*this, faults);
        puzzles::log_faults(*this, faults);
    }
    arrow_mc = node().find_child("arrow_mc");
    // Records must exist before init_holes and place_pieces run, as both pass over nodes without
    // one.
    for (int i = 1; i <= total_boxes; ++i)
        if (lk::Node* h = hole(i)) puzzles::ensure_property(*h);
    for (int d = 1; d <= rc::arrow_count; ++d)
        if (lk::Node* a = arrow(d)) {
            puzzles::ensure_property(*a);
            puzzles::ensure_box(*a);
        }
    init_holes();
    for (int k = 1; k <= total_objects; ++k)
        if (lk::Node* p = puzzles::piece(node(), k)) {
            puzzles::ensure_property(*p);
            puzzles::ensure_box(*p);
        }
    place_pieces();
}

void Move_Row_Col::on_tick(float) {
    lk::Node* n = standard_press();
    if (!n) return;
    const Property* rec = n->get<Property>();
    if ((rec && rec->id == "b_mc") || named(n, "skip"))
        on_clk();
    else if (rec && rec->id == "button")
        btn_clk();
}

rc::Grid Move_Row_Col::grid() const {
    // One entry more than there are holes, so that the index is the hole number; entry 0 is not
    // filled.
    rc::Grid g(static_cast<std::size_t>(total_boxes) + 1);
    for (int i = 1; i <= total_boxes; ++i)
        if (auto* rec = property_of(hole(i))) {
            rc::Hole& h = g[static_cast<std::size_t>(i)];
            h.row = rec->row;
            h.col = rec->col;
            h.empty = rec->id == "empty";
        }
    return g;
}

void Move_Row_Col::on_clk() {
    lk::Node* n = current_target.get();
    if (!n) return;
    if (named(n, "skip")) {
        skip_fun();
        return;
    }
    const Property* rec = n->get<Property>();
    if (!rec || rec->id != "b_mc" || !arrow_mc) return;
    arrow_mc->set_active(true);
    // Kept for the arrow press that follows, since by then the pressed node is the arrow and not
    // the piece.
    clip_pos = rec->pos;
    arrow_mc->set_local_position(n->local_position());
    const rc::Grid g = grid();
    bool any = false;
    for (int d = 1; d <= rc::arrow_count; ++d) {
        const bool shown = rc::arrow_shown(g, clip_pos, d);
        any = any || shown;
        if (lk::Node* a = arrow(d)) a->set_active(shown);
    }
    // A piece hemmed in on all sides shows no arrow, so the cue answers the press instead.
    if (!any) wrong_cue({n});
}

void Move_Row_Col::btn_clk() {
    const Property* button = property_of(current_target.get());
    if (!button || !arrow_mc) return;
    arrow_mc->set_active(false);
    const int dest = rc::slide_end(grid(), clip_pos, button->val);
    Property* from = property_of(hole(clip_pos));
    Property* to = property_of(hole(dest));
    // A destination of 0 means no slide; the records are still untouched here.
    if (dest == 0 || !from || !to) return;
    // Copied because from->id is overwritten below while the loop still needs the number. Sliding
    // piece 3 from hole 7 to hole 9 turns h7 from "3" to "empty", h9 from "empty" to "3", and the
    // piece's pos to 9.
    const std::string piece_id = from->id;
    to->id = piece_id;
    from->id = "empty";
    for (int k = 1; k <= total_objects; ++k) {
        lk::Node* p = puzzles::piece(node(), k);
        Property* rec = property_of(p);
        if (!rec || std::to_string(k) != piece_id) continue;
        rec->pos = to->val;
        const lk::Vec3 at = hole(dest)->local_position();
        world().tweens().move(*p, at, 0.5f);
    }
    // The delay equals the tween's length, so the verdict waits for the piece to arrive although
    // the records already hold the result.
    schedule_step(&Move_Row_Col::check_fun, 0.5f);
}

void Move_Row_Col::check_fun() {
    if (!bind()) return;
    int count = 0;
    if (!skip_val)
        for (int k = 1; k <= total_objects; ++k)
            if (auto* rec = property_of(puzzles::piece(node(), k));
                rec && rec->pos == ans_pos_arr[static_cast<std::size_t>(k)])
                ++count;
    // After a skip the count stays 0 and skip_val alone passes the test.
    if (count >= total_objects || skip_val) {
        if (clue_requirement_standard(seen_val, "hint_false")) success_standard();
        return;
    }
    move = true;
}

void Move_Row_Col::on_disable() {
    if (keeps_state_on_hide_standard()) return;
    board_reset();
    end_wrong_cue();
    // Input stays closed while a verdict is still pending.
    move = !verdict_pending();
    for (int d = 1; d <= rc::arrow_count; ++d)
        if (lk::Node* a = arrow(d)) a->set_active(false);
    init_holes();
    for (int k = 1; k <= total_objects; ++k) {
        lk::Node* p = puzzles::piece(node(), k);
        Property* rec = property_of(p);
        if (!rec) continue;
        // A slide still under way would carry the piece off its start hole.
        world().tweens().kill(*p);
        p->set_local_position(rec->position);
    }
    // Runs after init_holes has emptied the holes; otherwise the holes where pieces last stood
    // would keep their numbers and block slides.
    place_pieces();
}

void puzzles::find_move_row_col_faults(const Move_Row_Col& board, PanelFaults& faults) {
    const lk::Node& n = board.node();
    for (int i = 1; i <= board.total_boxes; ++i)
        if (!n.find_child("h" + std::to_string(i)))
            faults.push_back({"", "hole h" + std::to_string(i) + " is missing"});
    for (int k = 1; k <= board.total_objects; ++k)
        if (!puzzles::piece(n, k)) faults.push_back({"", "piece b" + std::to_string(k) + " is missing"});
    const lk::Node* arrows = n.find_child("arrow_mc");
    if (!arrows) {
        faults.push_back({"", "the arrow group arrow_mc is missing"});
        // Without the group its arrows cannot be looked up, so one fault stands for them all.
        return;
    }
    for (int d = 1; d <= rc::arrow_count; ++d)
        if (!arrows->find_child("btn" + std::to_string(d)))
            faults.push_back({"", "arrow arrow_mc/btn" + std::to_string(d) + " is missing"});
}
