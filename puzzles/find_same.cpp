/*
 * Runs a board of face-down cards matched in pairs. click_fun() keeps the first card in mclip1 and
 * the second in mclip2, turning each over, and cond_chk() compares their ids once the second turn
 * has ended. A match sets pro to 1 on both records and check_fun() counts those marks; a miss
 * turns both back. The move flag is down from the second card until the try is settled, and
 * check_fun() or enable_fun() raises it again.
 */
#include "puzzles/find_same.h"

#include <map>

#include "platform/tween/tweens.h"
#include "puzzles/board_nodes.h"

using puzzles::property_of;

void FindSame::reflect(lk::Reflector<FindSame>& r) {
    frame_field(r, "Skip", &FindSame::Skip);
    reflect_frame_ops(r);
    r.op("click_fun", &FindSame::click_fun);
    r.op("cond_chk", &FindSame::cond_chk);
    r.op("enable_fun", &FindSame::enable_fun);
    r.op("move_enab_fun", &FindSame::move_enab_fun);
    r.op("skip_visible", &FindSame::skip_visible);
}

void FindSame::on_start() {
    bind();
    {
        puzzles::PanelFaults faults;
        puzzles::find_find_same_faults(*this, faults);
        puzzles::log_faults(*this, faults);
    }
    for (int i = 1; i <= total_objects; ++i) {
        lk::Node* card = puzzles::piece(node(), i);
        if (!card) continue;
        puzzles::ensure_box(*card);
        Property& rec = puzzles::ensure_property(*card);
        // A face is hidden by zero scale, and turn() shows it by scaling it to 1.
        if (lk::Node* face = card->find_child("ans")) face->set_local_scale({0, 0, 0});
        rec.val = i;
    }
}

void FindSame::on_tick(float) {
    lk::Node* n = standard_press();
    if (!n) return;
    if (n->get<Property>() || named(n, "skip")) click_fun();
}

// The face changes at 90 degrees, when the card is edge-on and the switch cannot be seen. The
// callback holds its own copies because it runs half a second after this method has returned, and
// it tests the face since a card may have none.
lk::Sequence FindSame::turn(lk::Node& card, float face) {
    auto& tw = world().tweens();
    lk::Ref<lk::Node> face_node = card.find_child("ans");
    lk::Sequence s = tw.sequence();
    s.append(tw.rotate(card, {0, 90, 0}, 0.5f))
        .append_callback([face_node, face] {
            if (face_node) face_node->set_local_scale({face, face, face});
        })
        .append(tw.rotate(card, {0, 0, 0}, 0.5f));
    return s;
}

void FindSame::click_fun() {
    lk::Node* n = current_target.get();
    if (!n || !bind()) return;
    if (named(n, "skip")) {
        skip_fun();
        return;
    }
    Property* rec = n->get<Property>();
    // A matched card has pro 1 and stays out of play.
    if (!rec || rec->pro != 0) return;
    if (!mclip1) {
        Global->Play_Sound("clk_snd");
        mclip1 = n;
        scale_Sequence = turn(*n, 1);
        current_target = nullptr;
    } else if (n != mclip1.get()) {
        mclip2 = n;
        move = false;
        scale_Sequence2 = turn(*n, 1);
        // The two halves of turn() take 0.5 s each, so the comparison comes when the second card
        // lies flat, face up.
        schedule_step(&FindSame::cond_chk, 1.0f);
    }
}

void FindSame::cond_chk() {
    if (!mclip1 || !mclip2) return;
    if (lk::Node* face = mclip2->find_child("ans")) face->set_active(true);
    Property* a = property_of(mclip1.get());
    Property* b = property_of(mclip2.get());
    if (a && b && a->id == b->id) {
        a->pro = 1;
        b->pro = 1;
        check_fun();
    } else {
        wrong_cue({mclip1.get(), mclip2.get()});
        scale_Sequence = turn(*mclip1, 0);
        scale_Sequence2 = turn(*mclip2, 0);
        // Slightly longer than the 1 s turn back, so move is raised only after the cards are down.
        schedule_step(&FindSame::enable_fun, 1.1f);
    }
    // Emptied after a match and a miss alike, so the next press starts a new pair.
    mclip1 = nullptr;
    mclip2 = nullptr;
}

void FindSame::check_fun() {
    if (!bind()) return;
    int count = 0;
    // Counted afresh from the records, with no running total to keep in step. A missing card adds
    // nothing.
    for (int i = 1; i <= total_objects; ++i)
        if (auto* rec = property_of(puzzles::piece(node(), i)); rec && rec->pro != 0) ++count;
    if ((count >= total_objects || skip_val) && clue_requirement_standard(seen_val)) {
        success_standard();
        return;
    }
    move = true;
}

void FindSame::on_disable() {
    if (keeps_state_on_hide_standard()) return;
    // The comparison of a try under way is void with it.
    board_reset();
    end_wrong_cue();
    // Stopped before the cards are reset: a turn still running would rotate its card again and
    // could bring the face back.
    scale_Sequence.kill();
    scale_Sequence2.kill();
    for (int i = 1; i <= total_objects; ++i) {
        lk::Node* card = puzzles::piece(node(), i);
        Property* rec = property_of(card);
        if (!rec) continue;
        world().tweens().kill(*card);
        card->set_local_scale(rec->scale);
        rec->val = i;
        // Without this a card matched earlier would refuse presses and still count as solved.
        rec->pro = 0;
        if (lk::Node* face = card->find_child("ans")) face->set_local_scale({0, 0, 0});
        card->set_local_rotation({0, 0, 0});
    }
    move = !verdict_pending();
    mclip1 = nullptr;
    mclip2 = nullptr;
}

void puzzles::find_find_same_faults(const FindSame& board, PanelFaults& faults) {
    const lk::Node& n = board.node();
    std::map<std::string, int> keys;
    for (int i = 1; i <= board.total_objects; ++i) {
        const lk::Node* card = puzzles::piece(n, i);
        if (!card) {
            faults.push_back({"", "card b" + std::to_string(i) + " is missing"});
            continue;
        }
        if (!card->find_child("ans"))
            faults.push_back({"", "card b" + std::to_string(i) + " has no face node ans"});
        const Property* rec = card->get<Property>();
        ++keys[rec ? rec->id : std::string()];
    }
    // Cards leave play in twos: of three cards with one key, a pair matches and the third is left
    // over. Cards without a record are counted together under the empty key.
    for (const auto& [key, count] : keys)
        if (count % 2 != 0)
            faults.push_back({"", "key \"" + key + "\" is on " + std::to_string(count) +
                                      " cards; one of them can never be matched"});
}
