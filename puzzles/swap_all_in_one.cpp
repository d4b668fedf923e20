/*
 * Runs a board of pieces b1, b2 and so on that change places until enough of them stand in their
 * wanted slots. on_start turns the scene's text lists into tables and gives each piece a record
 * whose val is its current slot. A press goes to one of three handlers, picked by how_many_empty;
 * an accepted move ends in make_move, which tweens two pieces across and schedules check_fun. That
 * check swaps the two val numbers, counts the right pieces and either runs the success steps or
 * opens input again. Meanwhile move stays false, which keeps further presses out.
 */
#include "puzzles/swap_all_in_one.h"

#include <algorithm>
#include <string>

#include "items/item_nodes.h"
#include "items/property.h"
#include "platform/render/visuals.h"
#include "platform/tween/tweens.h"
#include "puzzles/board_nodes.h"
#include "puzzles/puzzle_text.h"

namespace {

// find_swap_board_faults writes the same bounds out as 0.2 and 2.0, so change them together.
constexpr float kMinMoveDuration = 0.2f;
constexpr float kMaxMoveDuration = 2.0f;

float whole_degrees(float z) {
    // Turn targets are built on this, so an angle read as 89.99 counts as 90 and small errors do
    // not add up over many moves.
    return static_cast<float>(lk::round_half_even(z));
}

bool counts_as_group(const std::string& id) {
    // A piece with an empty id or "0" belongs to no group and is right only in its own wanted
    // slot.
    return !id.empty() && id != "0";
}

}  // namespace

Swap_All_in_One::Swap_All_in_One() {
    // Starting values only; reflect lets the scene replace both.
    iobj_remove = "5";
    iobj_conditions = "code5";
}

void Swap_All_in_One::reflect(lk::Reflector<Swap_All_in_One>& r) {
    r.field("answer", &Swap_All_in_One::answer);
    r.field("how_many_empty", &Swap_All_in_One::how_many_empty).range(0, kMaxPieces);
    frame_field(r, "saw_another_hint", &Swap_All_in_One::saw_another_hint).range(0, 314);
    frame_field(r, "iobj_remove", &Swap_All_in_One::iobj_remove);
    frame_field(r, "iobj_conditions", &Swap_All_in_One::iobj_conditions);
    r.field("self_puzzle", &Swap_All_in_One::self_puzzle);
    r.field("check_value_only", &Swap_All_in_One::check_value_only).range(0, kMaxPieces);
    r.field("need_conditions", &Swap_All_in_One::need_conditions);
    frame_field(r, "Skip", &Swap_All_in_One::Skip);
    r.field("_moveDuration", &Swap_All_in_One::_moveDuration);
    r.field("_moveEffect", &Swap_All_in_One::_moveEffect);
    r.field("path_arr", &Swap_All_in_One::path_arr);
    r.field("path_available", &Swap_All_in_One::path_available);
    r.field("move_effect", &Swap_All_in_One::move_effect);
    r.field("move_with_rot", &Swap_All_in_One::move_with_rot);
    reflect_frame_ops(r);
    // offer_skip calls this one by its name, so the string must match the one used there.
    r.op("skip_visible", &Swap_All_in_One::skip_visible);
    r.op("move_enab_fun", &Swap_All_in_One::move_enab_fun);
}

// ---- pieces

lk::Node* Swap_All_in_One::piece(int k) const {
    // Pieces count from 1 because element 0 of pieces_ is a filler. A number outside the board
    // gives null, which record and slot_of accept.
    if (k < 1 || k > piece_count()) return nullptr;
    return pieces_[static_cast<std::size_t>(k)].get();
}

Property* Swap_All_in_One::record(const lk::Node* n) const {
    return n ? n->get<Property>() : nullptr;
}

int Swap_All_in_One::slot_of(int k) const {
    Property* p = record(piece(k));
    // A missing piece reports 0, which is no slot, since slots start at 1.
    return p ? p->val : 0;
}

bool Swap_All_in_One::is_piece(const lk::Node* n) const {
    if (!n || n->parent() != &node() || !record(n)) return false;
    // A record under the panel is not enough: the node must also be one of those on_start
    // collected.
    for (int k = 1; k <= piece_count(); ++k)
        if (piece(k) == n) return true;
    return false;
}

lk::Node* Swap_All_in_One::piece_in_slot(int slot) const {
    for (int k = 1; k <= piece_count(); ++k)
        if (slot_of(k) == slot) return piece(k);
    return nullptr;
}

// Compares current slots, not piece numbers, and reads one direction only: if slot 1 lists 2 but
// slot 2 does not list 1, a piece may go from 1 to 2 and not back.
bool Swap_All_in_One::neighbours(const lk::Node& from, const lk::Node& to) const {
    Property* a = record(&from);
    Property* b = record(&to);
    if (!a || !b || a->val < 1 || a->val > kMaxPieces) return false;
    const auto& list = main_arr[static_cast<std::size_t>(a->val)];
    return std::find(list.begin(), list.end(), b->val) != list.end();
}

void Swap_All_in_One::order_back(lk::Node* n) const {
    // Undoes the +5 that a selection or a move adds to the drawing order.
    if (Property* p = record(n)) puzzles::set_order(n, p->sort_order);
}

void Swap_All_in_One::scale_back(lk::Node* n) const {
    // The scale comes from the record because a pulse cut short can leave the node at any size up
    // to 1.15 times.
    if (Property* p = record(n)) n->set_local_scale(p->scale);
}

void Swap_All_in_One::show_glow(int k, bool on) const {
    if (lk::Node* p = piece(k))
        if (lk::Node* glow = p->find_child("glow")) glow->set_active(on);
}

// ---- hooks

void Swap_All_in_One::on_enable() {
    if (!bind()) return;
    report_to_overlay();
    // The same test as clue_requirement_met, with Skip on top, so the button is offered where a
    // payment would also count as solving the panel.
    offer_skip(Skip && (self_puzzle || (clue_flag() && Global->conditions_checker(need_conditions))));
    run_held_steps();
}

void Swap_All_in_One::on_start() {
    bind();
    puzzles::PanelFaults faults;
    // Must come before the clamp below, which would hide a _moveDuration out of range from the
    // finder.
    puzzles::find_swap_board_faults(*this, faults);
    puzzles::log_faults(*this, faults);

    // What is sound plays on: a list that does not parse counts as empty, a neighbour that is not a
    // piece is dropped, pieces past the table's end are left out.
    if (!answer.empty())
        if (auto parsed = puzzles::parse_board_list(answer)) answer_arr = *parsed;
    move_ease_ = lk::Ease::Unset;
    // An unknown name falls back to Unset, whatever parse_ease left in the variable.
    if (!lk::parse_ease(_moveEffect, move_ease_)) move_ease_ = lk::Ease::Unset;
    _moveDuration = std::clamp(_moveDuration, kMinMoveDuration, kMaxMoveDuration);

    // The length of path_arr sets the number of pieces even when path_available is false and its
    // entries are not read.
    const int n = std::min(static_cast<int>(path_arr.size()), kMaxPieces);
    pieces_.assign(1, nullptr);
    for (int k = 1; k <= n; ++k) {
        if (path_available) {
            auto& list = main_arr[static_cast<std::size_t>(k)];
            list.clear();
            if (auto parsed = puzzles::parse_board_list(path_arr[static_cast<std::size_t>(k - 1)]))
                for (int s : *parsed)
                    if (s >= 1 && s <= n) list.push_back(s);
        }
        lk::Node* b = node().find_child("b" + std::to_string(k));
        // Added even when the node is missing, so that the index stays equal to the piece number.
        pieces_.emplace_back(b);
        if (!b) continue;
        if (!b->get<lk::BoxCollider>()) {
            auto* sprite = b->get<lk::Sprite>();
            items::ensure_collider(*b, sprite ? sprite->local_size() : lk::Vec2{1, 1});
        }
        Property* p = record(b);
        if (!p) p = &b->add<Property>();
        // Piece k starts in slot k; on_disable goes back to the same numbering.
        p->val = k;
        // pro 1 marks a piece the player may pick up. With 9 pieces and how_many_empty 2, b1 to b7
        // get it, while b8 and b9 serve as the empty places.
        if (how_many_empty > 1 && k <= n - how_many_empty) p->pro = 1;
    }
    // With a single empty place the last piece is the hole, and mclip2 stays on it from here on.
    if (how_many_empty == 1) mclip2 = piece(n);
}

void Swap_All_in_One::on_tick(float) {
    if (!Global) return;
    // Comes before the input test because the swap and single-empty handlers close mouse_enabled
    // for the whole move, just when the trail is wanted. Each tick leaves one copy.
    if (!move && mclip1 && move_effect) leave_trail();
    if (!Global::mouse_enabled) return;
    lk::Node* pressed = standard_press();
    if (!pressed) return;
    if (!record(pressed) && !named(pressed, "skip") && !named(pressed, "view")) return;
    // No empty place: two presses swap two pieces. One: a press sends the tile into the hole.
    // More: a piece is picked first, then an empty place.
    if (how_many_empty == 0)
        click_fun();
    else if (how_many_empty == 1)
        single_empty_click_fun();
    else
        multi_empty_click_fun();
}

void Swap_All_in_One::on_disable() {
    show_skip(false);
    // A container view or the clue book over the panel: it stays as the player left it.
    if (Global::inner_open || Global::book_open) return;
    // The steps of a move under way are void with it, so input opens here.
    board_reset();
    end_wrong_cue();
    // The check of a paid skip survives board_reset, so the board stays shut until that check has
    // run and set move itself.
    move = !verdict_pending();
    stop_pulse();
    swap_Sequence.kill();
    for (int k = 1; k <= piece_count(); ++k) {
        lk::Node* b = piece(k);
        Property* p = record(b);
        if (!p) continue;
        // Ended before the values below are written, or a running tween would go on moving the
        // piece away from its start.
        world().tweens().kill(*b);
        show_glow(k, false);
        b->set_local_position(p->position);
        b->set_local_scale(p->scale);
        b->set_local_rotation(p->rotation);
        // Slot and position go back together; one without the other would make the check judge a
        // board the player does not see.
        p->val = k;
        order_back(b);
    }
    mclip1 = nullptr;
    // The hole of a single-empty board is set only in on_start. Cleared here, it would make
    // single_empty_click_fun ignore presses after the panel is shown again.
    if (how_many_empty != 1) mclip2 = nullptr;
}

// ---- shared steps of the handlers

void Swap_All_in_One::start_pulse(lk::Node& n) {
    // One pulse at a time: scale_Sequence holds a single sequence, and the old one loops without
    // end until it is killed.
    stop_pulse();
    Property* p = record(&n);
    if (!p) return;
    auto& tw = world().tweens();
    const lk::Vec3 s = p->scale;
    scale_Sequence = tw.sequence();
    scale_Sequence.append(tw.scale(n, {s.x * 1.15f, s.y * 1.15f, s.z}, 0.5f))
        .append(tw.scale(n, s, 0.5f))
        .loops(-1)
        .keep_alive();
    // Raised so that the enlarged piece is drawn above pieces of similar order.
    puzzles::set_order(&n, p->sort_order + 5);
}

void Swap_All_in_One::stop_pulse() {
    // Scale and drawing order are left alone here; callers put them back with scale_back and
    // order_back.
    scale_Sequence.kill();
    scale_Sequence = {};
}

// Hints at the legal moves of the selected piece: whatever pieces now stand in the slots its own
// slot lists turn by half and back again.
void Swap_All_in_One::show_neighbours() {
    Property* p = record(mclip1.get());
    if (!p || p->val < 1 || p->val > kMaxPieces) return;
    auto& tw = world().tweens();
    for (int slot : main_arr[static_cast<std::size_t>(p->val)]) {
        lk::Node* n = piece_in_slot(slot);
        if (!n) continue;
        lk::Vec3 r = n->rotation();
        // From 90 the piece turns to 270 and then returns to 90, ending on a whole degree.
        const float turned = whole_degrees(r.z) + 180;
        tw.sequence()
            .append(tw.rotate(*n, {r.x, r.y, turned}, 0.2f, lk::Space::world))
            .append(tw.rotate(*n, {r.x, r.y, turned - 180}, 0.5f, lk::Space::world))
            .keep_alive();
    }
}

// Sends mclip1 and mclip2 to each other's position. Their records keep the old slots until
// check_fun swaps them, so nothing may judge the board in between.
void Swap_All_in_One::make_move() {
    lk::Node* a = mclip1.get();
    lk::Node* b = mclip2.get();
    if (!a || !b) return;
    if (Property* p = record(a); p && p->val >= 1 && p->val <= kMaxPieces)
        temp_arr = main_arr[static_cast<std::size_t>(p->val)];
    // Both positions are read before either tween starts, as each is the other's target.
    temp_pos1 = a->local_position().xy();
    temp_pos2 = b->local_position().xy();
    auto& tw = world().tweens();
    tw.move(*a, {temp_pos2.x, temp_pos2.y, 0}, _moveDuration).ease(move_ease_);
    tw.move(*b, {temp_pos1.x, temp_pos1.y, 0}, _moveDuration).ease(move_ease_);
    if (move_with_rot) {
        for (lk::Node* n : {a, b}) {
            lk::Vec3 r = n->rotation();
            // Two half turns share the move's duration: from 0 to 180 to 360, so the piece lands
            // as it was turned before.
            const float half_turn = whole_degrees(r.z) + 180;
            tw.sequence()
                .append(tw.rotate(*n, {r.x, r.y, half_turn}, _moveDuration / 2, lk::Space::world))
                .append(tw.rotate(*n, {r.x, r.y, half_turn + 180}, _moveDuration / 2, lk::Space::world));
        }
    }
    // Takes the order of the first piece's record, so both travellers share one level above it;
    // the first was raised when it was picked.
    if (Property* p = record(a)) puzzles::set_order(b, p->sort_order + 5);
    // The extra 0.1 lets the tweens land first. As a board step, the check is void if the panel is
    // reset on the way.
    schedule_step(&Swap_All_in_One::check_fun, _moveDuration + 0.1f);
}

// Gives the wrong cue only; clearing the selection and opening input is left to each handler,
// since they differ in what they keep.
void Swap_All_in_One::refuse_move(lk::Node& pressed) {
    wrong_cue({&pressed});
    Global->shake_effect();
}

void Swap_All_in_One::leave_trail() {
    lk::Node* templ = Global ? Global->Move_effect_template.get() : nullptr;
    Property* p = record(mclip1.get());
    if (!templ || !p) return;
    lk::Node& copy = world().instantiate(*templ, node());
    copy.set_local_rotation({0, 0, 0});
    copy.set_local_scale(p->scale);
    copy.set_local_position(mclip1->local_position());
    copy.set_active(true);
    auto* from = mclip1->get<lk::Sprite>();
    // The template may come without a sprite, so one is added to carry the piece's picture.
    auto* picture = copy.get<lk::Sprite>();
    if (!picture) picture = &copy.add<lk::Sprite>();
    if (from) {
        picture->image = from->image;
        picture->size = from->size;
        picture->color = from->color;
        // One below the piece, so the copy shows behind it.
        picture->order = from->order - 1;
    }
    picture->set_alpha(0.5f);
    world().tweens().fade(*picture, 0, _moveDuration / 2);
    // Destroyed when its fade ends, after half a move, so copies do not pile up on the panel.
    world().destroy(copy, _moveDuration / 2);
}

// ---- press handlers

void Swap_All_in_One::click_fun() {
    lk::Node* t = current_target.get();
    if (named(t, "skip")) {
        skip_fun();
        return;
    }
    if (named(t, "view")) {
        // Needs a selected piece, whose slot decides what turns.
        if (mclip1 && path_available) show_neighbours();
        return;
    }
    if (!is_piece(t)) return;
    if (!mclip1) {
        Global->Play_Sound("clk_snd");
        mclip1 = t;
        start_pulse(*t);
        current_target = nullptr;
        if (Global->testing && path_available) show_neighbours();
        return;
    }
    if (t == mclip1.get()) return;  // the selection stays
    mclip2 = t;
    stop_pulse();
    scale_back(mclip1.get());
    // Without path_available any two pieces may swap.
    if (path_available && !neighbours(*mclip1, *mclip2)) {
        refuse_move(*t);
        order_back(mclip1.get());
        order_back(mclip2.get());
        // Both selections are dropped, so the next press picks a first piece anew.
        mclip1 = nullptr;
        mclip2 = nullptr;
        return;
    }
    // Stays closed until check_fun opens it again or, on success, open_fun does.
    Global::mouse_enabled = false;
    Global->Play_Sound("move_btn_snd");
    move = false;
    make_move();
}

void Swap_All_in_One::single_empty_click_fun() {
    lk::Node* t = current_target.get();
    if (named(t, "skip")) {
        skip_fun();
        return;
    }
    if (!is_piece(t)) return;
    order_back(t);
    // A set mclip1 means a move is still under way; a press on the hole itself, or a board without
    // one, does nothing.
    if (mclip1 || t == mclip2.get() || !mclip2) return;
    Global::mouse_enabled = false;
    move = false;
    Global->Play_Sound("clk_snd");
    mclip1 = t;
    Property* p = record(t);
    auto& tw = world().tweens();
    const lk::Vec3 s = p->scale;
    tw.sequence()
        .append(tw.scale(*t, {s.x * 1.2f, s.y * 1.2f, s.z}, 0.2f))
        .append(tw.scale(*t, s, 0.2f))
        .keep_alive();
    current_target = nullptr;
    puzzles::set_order(t, p->sort_order + 5);
    // The tile's slot must list the hole's current slot, which changes with every move.
    if (!path_available || neighbours(*mclip1, *mclip2)) {
        Global->Play_Sound("move_btn_snd");
        make_move();
        return;
    }
    refuse_move(*t);
    // Refused, the tile goes back down under nothing: raised, it would hide its own number.
    order_back(t);
    mclip1 = nullptr;
    // No check follows a refused move, so this step is what opens input again.
    schedule_step(&Swap_All_in_One::move_enab_fun, 0.2f);
}

void Swap_All_in_One::multi_empty_click_fun() {
    lk::Node* t = current_target.get();
    if (named(t, "skip")) {
        skip_fun();
        return;
    }
    if (named(t, "view")) {
        if (mclip1) show_neighbours();
        return;
    }
    if (!is_piece(t) || !move) return;
    Property* p = record(t);
    // A press on a movable piece selects it or shifts the selection to it; any other piece is an
    // empty place and so a destination.
    if (p->pro == 1) {
        if (mclip1 && mclip1.get() != t) scale_back(mclip1.get());
        stop_pulse();
        scale_back(t);
        order_back(t);
        Global->Play_Sound("clk_snd");
        mclip1 = t;
        start_pulse(*t);
        return;
    }
    // An empty place means nothing until a piece is selected.
    if (!mclip1) return;
    mclip2 = t;
    // Unlike the other two handlers this one leaves mouse_enabled alone; standard_press turns
    // presses away while move is false.
    move = false;
    scale_back(mclip1.get());
    if (!path_available || neighbours(*mclip1, *mclip2)) {
        Global->Play_Sound("move_btn_snd");
        auto& tw = world().tweens();
        const lk::Vec3 s = record(mclip1.get())->scale;
        swap_Sequence = tw.sequence();
        swap_Sequence.append(tw.scale(*mclip1, {s.x * 1.4f, s.y * 1.4f, s.z}, 0.2f))
            .append(tw.scale(*mclip1, s, 0.2f))
            .keep_alive();
        make_move();
        return;
    }
    refuse_move(*t);
    order_back(mclip2.get());
    // Only the destination is dropped: mclip1 stays selected, so the player can try another empty
    // place at once.
    mclip2 = nullptr;
    schedule_step(&Swap_All_in_One::move_enab_fun, 0.2f);
}

// Opens both gates without judging the board, for refused moves where no piece changed its slot.
void Swap_All_in_One::move_enab_fun() {
    move = true;
    Global::mouse_enabled = true;
}

void Swap_All_in_One::skip_visible() {
    // Runs a pass after on_enable asked for it, and the panel may have been hidden by then.
    if (!bind() || !node().active_self()) return;
    show_skip(true);
}

// Replaces the frame's version, which pay_for_skip reaches through the kind. It must agree with
// the test in check_fun: pay_for_skip marks the panel solved on this answer before the check runs.
bool Swap_All_in_One::clue_requirement_met() const {
    return self_puzzle || (clue_flag() && Global && Global->conditions_checker(need_conditions));
}

void Swap_All_in_One::skip_fun() {
    // After payment check_fun runs 0.1 later with skip_val set, so the pieces are not counted but
    // the clue and conditions still are.
    skip_fun_standard();
}

// ---- the check

int Swap_All_in_One::count_right_pieces() {
    const int n = piece_count();
    // Number of pieces judged, from b1 up: 9 pieces with 2 empty places give 7, while
    // check_value_only 4 gives 4.
    const int m = std::min(check_value_only != 0 ? check_value_only : n - how_many_empty, n);
    if (m < 1) return 0;
    // Glows would give away right pieces, so they wait until the clue is seen unless the puzzle
    // needs none.
    const bool may_glow = self_puzzle || clue_flag();
    for (int k = 1; k <= m; ++k)
        show_glow(k, false);
    int count = 0;
    for (int k = 1; k <= m; ++k) {
        // An answer shorter than the pieces it judges leaves the rest wrong.
        if (static_cast<std::size_t>(k) > answer_arr.size()) break;
        const int wanted = answer_arr[static_cast<std::size_t>(k - 1)];
        Property* p = record(piece(k));
        if (!p) continue;
        // A piece with id "no" counts as right wherever it stands.
        if (p->id == "no") {
            ++count;
        } else if (p->val == wanted) {
            ++count;
            if (may_glow) show_glow(k, true);
        } else if (counts_as_group(p->id)) {
            // Pieces of one group stand in for each other. If b1 wants slot 3 and b2 with the same
            // id is there, b1's entry counts as right and b2 is the one that glows.
            for (int j = 1; j <= m; ++j) {
                Property* q = record(piece(j));
                if (q && q->id == p->id && q->val == wanted) {
                    ++count;
                    if (may_glow) show_glow(j, true);
                    break;
                }
            }
        }
    }
    return count;
}

void Swap_All_in_One::check_fun() {
    if (!bind()) return;
    const int n = piece_count();
    // A paid skip moved nothing, so there are no slots to swap and no count to take.
    if (!skip_val) {
        Property* a = record(mclip1.get());
        Property* b = record(mclip2.get());
        // The pieces have already landed; now the records follow. A tile from slot 2 and the hole
        // in slot 9 end with val 9 and 2.
        if (a && b) std::swap(a->val, b->val);
        order_back(mclip1.get());
        order_back(mclip2.get());
        // What stays selected depends on the board: nothing on a swap board, the hole with one
        // empty place, and the moved piece with several, so it can go on moving.
        if (how_many_empty == 0) {
            mclip1 = nullptr;
            mclip2 = nullptr;
        } else if (how_many_empty == 1) {
            mclip1 = nullptr;
        } else {
            mclip2 = nullptr;
        }
        right_count_ = count_right_pieces();
        std::string line;
        for (int k = 1; k <= n; ++k)
            line += std::to_string(slot_of(k)) + ",";
        lk::log::debug(line + " right " + std::to_string(right_count_));
    }
    // With 9 pieces and 2 empty places 7 must be right; check_value_only 4 makes 4 enough.
    const bool enough =
        right_count_ >= n - how_many_empty || (check_value_only != 0 && right_count_ >= check_value_only);
    // A paid skip has already set the solved flag, so testing that flag alone would turn its own
    // check away.
    if (unsolved_or_skipped() && (enough || skip_val)) {
        const bool conditions = Global->conditions_checker(need_conditions);
        if (self_puzzle || (clue_flag() && conditions)) {
            lk::log::debug("sucesss");
            Global::mouse_enabled = false;
            // Presses stay out all the same, since on_tick stops at mouse_enabled until open_fun
            // sets it.
            move = true;
            run_success_steps(0.3f);
            return;
        }
        lk::log::error(std::string(conditions ? "True" : "False") + "Please Watch Hint...." + zoom_text());
    }
    // Reached when the board is not yet right, or is right without the clue or conditions; play
    // goes on from the present position.
    move = true;
    Global::mouse_enabled = true;
}

// ---- content faults

void puzzles::find_swap_board_faults(const Swap_All_in_One& board, PanelFaults& faults) {
    const int listed = static_cast<int>(board.path_arr.size());
    // Capped as in on_start, so entries past the limit give one fault instead of one each.
    const int n = std::min(listed, Swap_All_in_One::kMaxPieces);
    if (listed > Swap_All_in_One::kMaxPieces)
        faults.push_back({"path_arr", "path_arr has " + std::to_string(listed) +
                                          " entries; a board has at most " +
                                          std::to_string(Swap_All_in_One::kMaxPieces) + " pieces"});
    if (n == 0) faults.push_back({"path_arr", "path_arr is empty: the board has no pieces"});
    for (int k = 1; k <= n; ++k)
        if (!board.node().find_child("b" + std::to_string(k)))
            faults.push_back({"", "piece b" + std::to_string(k) + " is missing"});
    if (board.path_available) {
        for (int k = 1; k <= n; ++k) {
            const std::string& text = board.path_arr[static_cast<std::size_t>(k - 1)];
            // Fields and messages count entries from 0 and slots from 1: slot 3 is path_arr/2.
            const std::string field = "path_arr/" + std::to_string(k - 1);
            auto list = parse_board_list(text);
            if (!list) {
                faults.push_back({field, "path_arr entry " + std::to_string(k - 1) + " \"" + text +
                                             "\" is not a list of slot numbers"});
                continue;
            }
            for (int s : *list)
                if (s < 1 || s > n)
                    faults.push_back({field, "slot " + std::to_string(k) + " lists neighbour " +
                                                 std::to_string(s) + ", which is not a piece (b1..b" +
                                                 std::to_string(n) + ")"});
        }
    }
    // Must match the count in count_right_pieces, or answers would be reported as too short, or
    // passed, by another measure than the one played.
    const int judged =
        std::min(board.check_value_only != 0 ? board.check_value_only : n - board.how_many_empty, n);
    if (!board.answer.empty()) {
        auto answer = parse_board_list(board.answer);
        if (!answer)
            faults.push_back({"answer", "answer \"" + board.answer + "\" is not a list of slot numbers"});
        else if (static_cast<int>(answer->size()) < judged)
            faults.push_back({"answer", "answer lists " + std::to_string(answer->size()) + " slots but " +
                                            std::to_string(judged) + " pieces are judged"});
    }
    // An empty board is already reported above, so n must be positive here.
    if (n > 0 && board.how_many_empty >= n)
        faults.push_back({"how_many_empty", "how_many_empty " + std::to_string(board.how_many_empty) +
                                                " leaves no piece to move among " + std::to_string(n)});
    if (board.check_value_only > n && n > 0)
        faults.push_back({"check_value_only", "check_value_only " + std::to_string(board.check_value_only) +
                                                  " is more than the " + std::to_string(n) + " pieces"});
    lk::Ease e;
    if (!lk::parse_ease(board._moveEffect, e))
        faults.push_back({"_moveEffect", "_moveEffect \"" + board._moveEffect + "\" is not an ease name"});
    // Written as a negated range so that a NaN, for which both comparisons are false, is reported
    // too.
    if (!(board._moveDuration >= 0.2f && board._moveDuration <= 2.0f))
        faults.push_back({"_moveDuration", "_moveDuration " + std::to_string(board._moveDuration) +
                                               " is outside 0.2..2 seconds"});
}
