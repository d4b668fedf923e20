/*
 * Slides numbered tiles along fixed tracks, one track for each button number. A tile's record
 * holds in val the place it is on, and node b5 serves both as tile 5 and, through its snapshot
 * position, as the marker of place 5. A button press goes from on_clk() through start_slide() to
 * move_fun(), which updates the records at once and lets tweens bring the pictures after.
 * check_fun() follows when they land and compares each val with ans_arr. The press flag is up from
 * the slide to that check and keeps a second slide out.
 */
#include "puzzles/move_puzzle1.h"

#include <algorithm>
#include <cstddef>
#include <set>

#include "items/item_nodes.h"
#include "platform/tween/tweens.h"
#include "puzzles/board_nodes.h"

namespace sl = puzzles::slide;
using puzzles::property_of;

namespace {
std::vector<std::int32_t> fresh_get_arr() {
    // Entry 0 is filler, so places 1 to 12 can be used as indexes directly.
    std::vector<std::int32_t> a{0};
    for (int i = 1; i <= 12; ++i)
        a.push_back(i);
    return a;
}
}  // namespace

move_puzzle1::move_puzzle1() {
    // Filled only when empty, so values already there are kept; reset_class_state() rebuilds it
    // regardless.
    if (get_arr.empty()) get_arr = fresh_get_arr();
}

void move_puzzle1::reset_class_state() {
    PanelFrame::reset_class_state();
    get_arr = fresh_get_arr();
}

void move_puzzle1::reflect(lk::Reflector<move_puzzle1>& r) {
    frame_field(r, "Skip", &move_puzzle1::Skip);
    r.field("ans_arr", &move_puzzle1::ans_arr).range(1, sl::place_count);
    reflect_frame_ops(r);
    r.op("on_clk", &move_puzzle1::on_clk);
    r.op("move_fun", &move_puzzle1::move_fun);
    r.op("skip_visible", &move_puzzle1::skip_visible);
}

lk::Node* move_puzzle1::place(int k) const {
    return puzzles::piece(node(), k);
}

void move_puzzle1::on_enable() {
    if (!bind()) return;
    // A panel with seen_val 0 needs no clue; otherwise the clue flag must be set before the skip
    // is offered.
    offer_skip(Skip && (seen_val == 0 || clue_flag()));
    run_held_steps();
}

void move_puzzle1::skip_visible() {
    if (!bind() || !Global->zoom_container) return;
    lk::Node* view = Global->zoom_container->find_child("zoom" + zoom_text());
    if (view && view->active_self()) show_skip(true);
}

void move_puzzle1::on_start() {
    bind();
    {
        puzzles::PanelFaults faults;
        puzzles::find_move_puzzle1_faults(*this, faults);
        puzzles::log_faults(*this, faults);
    }
    for (int i = 1; i <= total_objects; ++i) {
        lk::Node* t = place(i);
        if (!t) continue;
        Property& rec = puzzles::ensure_property(*t);
        // This id is how on_clk() tells a tile from a button. Tile i starts on place i.
        rec.id = "b_num";
        rec.val = i;
        rec.pro = i;
    }
    for (int i = 1; i <= total_buttons; ++i) {
        lk::Node* b = node().find_child("btn" + std::to_string(i));
        if (!b) continue;
        puzzles::ensure_box(*b);
        Property& rec = puzzles::ensure_property(*b);
        rec.val = i;
        rec.pro = 1;
        lk::log::debug("button " + std::to_string(i) + " " + b->path());
    }
}

void move_puzzle1::on_tick(float) {
    if (!Global::mouse_enabled) return;
    lk::Node* n = standard_press();
    if (!n) return;
    if (n->get<Property>() || named(n, "skip")) on_clk();
}

void move_puzzle1::on_clk() {
    lk::Node* n = current_target.get();
    if (!n) return;
    if (named(n, "skip")) {
        skip_fun();
        return;
    }
    Property* rec = n->get<Property>();
    if (rec && rec->id == "b_num") {
        // Runs before the cue and only copies records into get_arr; no tile changes place.
        swap_fun(*n);
        // Tiles move only by the track buttons: the press is answered, not ignored.
        wrong_cue({n});
        return;
    }
    if (n->name().find("btn") != std::string::npos) start_slide(*n);
}

void move_puzzle1::swap_fun(lk::Node&) {
    for (int i = 1; i <= total_objects; ++i) {
        auto* rec = property_of(place(i));
        // The place is used as an index, so one outside get_arr is passed over. A tile on place 4
        // with pro 2 writes 2 into entry 4.
        if (!rec || rec->val < 0 || static_cast<std::size_t>(rec->val) >= get_arr.size()) continue;
        get_arr[static_cast<std::size_t>(rec->val)] = rec->pro;
    }
}

void move_puzzle1::start_slide(lk::Node& button) {
    if (!bind()) return;
    auto number = items::number_in_name(button.name(), 3);
    // A button without a usable number or track leaves the board as it was, since no state has
    // been touched yet.
    if (!number || !sl::track_of(*number)) {
        lk::log::warning("move_puzzle1: " + button.path() + " has no track");
        return;
    }
    count1 = 1;
    move = false;
    Global->Play_Sound("clk_snd");
    st = *number;
    // Clears the marks of the previous slide; move_fun() sets 2 on the tiles that move this time.
    for (int i = 1; i <= total_objects; ++i)
        if (auto* rec = property_of(place(i))) rec->pro = 1;
    const Property* b = property_of(&button);
    // Taken from the snapshot where there is one. The live scale could be caught in the middle of
    // a pulse, and growing from 1.2 to 1.44 would leave the button enlarged.
    const lk::Vec3 s = b && b->started() ? b->scale : button.local_scale();
    auto& tw = world().tweens();
    scale_Sequence = tw.sequence();
    scale_Sequence.append(tw.scale(button, {s.x * 1.2f, s.y * 1.2f, s.z}, 0.2f))
        .append(tw.scale(button, s, 0.2f))
        .keep_alive();
    move_fun();
}

void move_puzzle1::move_fun() {
    lk::log::debug("move");
    // A slide is still waiting for its check, which lowers the flag again.
    if (press) return;
    const std::vector<int>* track = sl::track_of(st);
    if (!track) return;
    temp_arr = *track;
    // Entry i - 1 holds the place of tile i, or 0 without a record. The list is complete before
    // any record is rewritten, so the slide is worked out from one consistent board.
    std::vector<int> places;
    for (int i = 1; i <= total_objects; ++i) {
        auto* rec = property_of(place(i));
        places.push_back(rec ? rec->val : 0);
    }
    const sl::Slide done = sl::slide(places, *track);
    count1 = 1 + static_cast<std::int32_t>(done.steps.size());
    for (const auto& step : done.steps) {
        lk::Node* t = place(step.tile);
        Property* rec = property_of(t);
        // The record runs ahead of the picture: it names the new place now, while the tween takes
        // 0.5 s to get there.
        rec->val = step.place;
        rec->pro = 2;
        if (lk::Node* at = place(step.place)) {
            // The marker's snapshot position is needed because the marker is a tile too and may
            // have slid away. A tile bound for place 4 goes to where b4 stood at the start,
            // wherever b4 is now.
            const lk::Vec3 to = puzzles::home_position(*at);
            world().tweens().move(*t, {to.x, to.y, 0}, 0.5f);
        }
    }
    if (!done.full) lk::log::debug("slide of btn" + std::to_string(st) + " ended on a place without a tile");
    // Ended in full or at a place without a tile: the check re-opens input either way.
    press = true;
    // The same 0.5 s as the move, so the check finds the tiles landed.
    schedule_step(&move_puzzle1::check_fun, 0.5f);
}

void move_puzzle1::check_fun() {
    if (!bind()) return;
    int count = 0;
    std::string line = "ans...";
    for (int i = 1; i <= total_objects; ++i) {
        auto* rec = property_of(place(i));
        const int at = rec ? rec->val : 0;
        line += std::to_string(at) + ",";
        // Entry i - 1 is the goal of tile i: with 5 in entry 0, tile 1 counts when it is on place
        // 5. A tile beyond the end of ans_arr is not counted.
        if (static_cast<std::size_t>(i - 1) < ans_arr.size() &&
            at == ans_arr[static_cast<std::size_t>(i - 1)])
            ++count;
    }
    lk::log::debug(line);
    lk::log::debug("cnt..." + std::to_string(count));
    if ((count >= total_objects || skip_val) && unsolved_or_skipped() &&
        clue_requirement_standard(seen_val)) {
        // Returns with press still up after a slide, so a solved board takes no further slide. A
        // full count with the clue unmet goes on below and opens input again.
        success_standard();
        return;
    }
    move = true;
    press = false;
    Global::mouse_enabled = true;
}

void move_puzzle1::on_disable() {
    show_skip(false);
    // With an inner panel or the book open, the tiles keep their places; only the skip is hidden.
    if (Global::inner_open || Global::book_open) return;
    // The check of a slide under way is void with it, so input opens here.
    board_reset();
    end_wrong_cue();
    move = !verdict_pending();
    press = false;
    for (int i = 1; i <= total_objects; ++i) {
        lk::Node* t = place(i);
        Property* rec = property_of(t);
        if (!rec) continue;
        puzzles::put_back(*t, *rec);
        // Goes together with the picture put back above: if val kept the old place, the next slide
        // would start from a board that is not the one shown.
        rec->val = i;
        rec->pro = 1;
    }
}

void puzzles::find_move_puzzle1_faults(const move_puzzle1& board, PanelFaults& faults) {
    const lk::Node& n = board.node();
    for (int i = 1; i <= board.total_objects; ++i)
        if (!puzzles::piece(n, i)) faults.push_back({"", "tile b" + std::to_string(i) + " is missing"});
    for (const auto& child : n.children()) {
        if (child->name().find("btn") == std::string::npos) continue;
        auto number = items::number_in_name(child->name(), 3);
        const std::vector<int>* track = number ? sl::track_of(*number) : nullptr;
        if (!track) {
            faults.push_back({"", "button " + child->name() + " has no track (buttons are btn1 to btn16)"});
            continue;
        }
        // Starts at the second entry, the first one a tile can slide onto. One fault for each
        // button is enough, hence the break.
        for (std::size_t k = 1; k < track->size(); ++k)
            if (!puzzles::piece(n, (*track)[k])) {
                faults.push_back({"", "button " + child->name() + " slides onto place " +
                                          std::to_string((*track)[k]) + ", which has no marker node b" +
                                          std::to_string((*track)[k])});
                break;
            }
    }
    // A negative total is raised to 0 first, since as an unsigned size it would become huge.
    const auto tiles = static_cast<std::size_t>(std::max(board.total_objects, 0));
    if (board.ans_arr.size() < tiles) {
        faults.push_back({"ans_arr", "ans_arr names " + std::to_string(board.ans_arr.size()) +
                                         " goal places for " + std::to_string(tiles) + " tiles"});
    } else {
        std::set<int> seen;
        // Only the entries check_fun() reads are compared. insert() reports false for a place
        // already in the set, so with 5 listed twice the second one is the fault.
        for (std::size_t i = 0; i < tiles; ++i)
            if (!seen.insert(board.ans_arr[i]).second)
                faults.push_back({"ans_arr", "ans_arr puts two tiles on place " +
                                                 std::to_string(board.ans_arr[i]) +
                                                 "; the panel can never be solved"});
    }
}
