/*
 * Turns placed items, doors and targets into steps of the progress model while content is checked,
 * and reports settings that cannot work in play. register_item_checks attaches one check to each
 * of the three component types; each check settles the names and numbers it needs first and leaves
 * early when an error would make its step meaningless. A step lists facts it needs and facts it
 * gives, and that is how the checks connect: taking an item gives an obj fact, a target step needs
 * it and gives a hit fact, and the target's completion step needs the hits.
 */
#include "items/item_checks.h"

#include <algorithm>

#include "core/content_terms.h"
#include "core/global.h"
#include "core/progress_model.h"
#include "items/door_script.h"
#include "items/hit_script.h"
#include "items/object_collect.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/scene/content_check.h"

namespace {

using content::Fact;
using content::FactKind;

// An unset reference stays in the result as null, so the list keeps its length and order;
// gives_shown is handed nulls from missing children in the same way.
std::vector<const lk::Node*> nodes_of(const std::vector<lk::Ref<lk::Node>>& refs) {
    std::vector<const lk::Node*> out;
    for (auto& r : refs)
        out.push_back(r.get());
    return out;
}

// Item N's picture is the child at position N of `holder` (found by position, not by name).
void need_picture(const Object_Collect& item, lk::ContentCheck& check, const lk::Node* holder, int n,
                  const char* field, const char* what) {
    std::string num = std::to_string(n);
    if (!holder) {
        check.error(item, "", "item " + num + " needs Global's " + field + " for its " + what);
        return;
    }
    // Positions count from 0, so item 12 needs a holder with at least 13 children.
    const lk::Node* child = holder->child(n);
    if (!child) {
        check.error(item, "",
                    "item " + num + " has no " + what + ": \"" + holder->path() + "\" has " +
                        std::to_string(holder->children().size()) + " children, and child " + num +
                        " (counting from 0) is the picture of item " + num);
        return;
    }
    // A name that reads as another number suggests a shifted child list: child 7 named "8" is an
    // error for item 7, while a name that yields no number passes. "effect" is refused because
    // that child is the pickup effect, not a picture.
    auto named = content::number_after(child->name(), "");
    if (child->name() == "effect" || (named && *named != n))
        check.error(item, "",
                    "item " + num + "'s " + what + " is child " + num + " of \"" + holder->path() +
                        "\", which is \"" + child->name() + "\": pictures are found by position");
}

void check_item(const Object_Collect& item, lk::ContentCheck& check) {
    auto& model = content::progress_model(check);
    const lk::Node& n = item.node();
    auto num = content::number_after(n.name(), "obj");
    if (!num || *num < 1 || *num > content::kMaxNumber) {
        // An empty reason means the name itself was readable, so the number must be out of range
        // and the range message is used instead.
        std::string why = content::unreadable_name(n.name(), "obj");
        check.error(item, "", why.empty() ? "items are numbered 1..314; 0 is the empty box" : why);
        return;
    }
    std::string s_num = std::to_string(*num);
    if (const Global* g = check.root().get<Global>()) {
        need_picture(item, check, g->tween_mc.get(), *num, "tween_mc", "flying picture");
        need_picture(item, check, g->iBox.get(), *num, "iBox", "inventory icon");
    }
    // Slips in the list are reported without stopping the check; the numbers that could be parsed
    // are still recorded as used and referred to below.
    content::Parsed removed = content::parse_item_list(item.iobj_remove);
    content::report_slips(check, check.spot(item, "iobj_remove"), "item list", item.iobj_remove, removed);
    for (int r : removed.numbers) {
        model.item_used(r);
        model.refer(Fact::of(FactKind::obj, r), check.spot(item, "iobj_remove"), "iobj_remove");
    }
    model.refer_condition(check, item.iobj_conditions, check.spot(item, "iobj_conditions"),
                          "iobj_conditions");

    content::Step s = model.step("item", "take item " + s_num + " (" + n.path() + ")", check.spot(item));
    s.at = &n;
    s.gives.push_back(Fact::of(FactKind::obj, *num));
    // Taking item 3 settles zoom view 4 for good (a rule of this game).
    if (*num == 3) s.gives.push_back(Fact::of(FactKind::code, 4));
    s.progress = 1;
    model.add(std::move(s));
    // Both of these effects switch the item's node off at start and on again in the pop-in, so an
    // item that begins hidden this way still counts as shown by the game.
    if (item.appear_effect == effectz::Thunder1 || item.appear_effect == effectz::BlueStar)
        model.shown_by_game(n);
}

void check_door(const Door_script& d, lk::ContentCheck& check) {
    auto& model = content::progress_model(check);
    const lk::Node& n = d.node();
    // A nonzero door_val wins and the name is not read. With 0 the number comes from the name, so
    // "door12" is door 12.
    int number = d.door_val;
    if (number == 0) {
        auto from_name = content::number_after(n.name(), "door");
        if (!from_name || *from_name > content::kMaxNumber) {
            check.error(d, "door_val",
                        "no door number: door_val is 0 and " + content::unreadable_name(n.name(), "door"));
            return;
        }
        number = *from_name;
    }
    // Zero means the door uses up no item; here it is a single number, not a list as on an item.
    if (d.iobj_remove != 0) {
        model.item_used(d.iobj_remove);
        model.refer(Fact::of(FactKind::obj, d.iobj_remove), check.spot(d, "iobj_remove"), "iobj_remove");
    }
    if (const lk::Node* panel = n.find_child("panel")) model.shown_by_game(*panel);
    content::Step s =
        model.step("door", "open door " + std::to_string(number) + " (" + n.path() + ")", check.spot(d));
    s.at = &n;
    content::gives_shown(s, {n.find_child("object"), d.move_clip.get()});
    // A door with loop_skew_effect still gets a step that shows its object and clip, but it gives
    // no door fact, shows nothing from show_arr and adds no progress.
    if (!d.loop_skew_effect) {
        s.gives.push_back(Fact::of(FactKind::door, number));
        content::gives_shown(s, nodes_of(d.show_arr));
        s.progress = 1;
    }
    if (d.saw_another_hint != 0) s.gives.push_back(Fact::of(FactKind::seen, d.saw_another_hint));
    model.add(std::move(s));
}

// What completing a board shows.
void add_completion(content::ProgressModel& model, const HitScript& b, lk::ContentCheck& check,
                    std::string label, std::vector<Fact> hits) {
    // Completion is a step of its own that needs all the hits passed in, so what it shows becomes
    // reachable after the last piece and not after the first. It adds no progress itself, since
    // the target steps have already counted theirs.
    content::Step done = model.step("board", std::move(label), check.spot(b));
    done.needs = std::move(hits);
    content::gives_shown(done, {b.node().find_child("object")});
    content::gives_shown(done, nodes_of(b.show_arr));
    if (b.Saw_Another_Hint != 0) done.gives.push_back(Fact::of(FactKind::seen, b.Saw_Another_Hint));
    // A nonzero char_scale marks the target whose completion ends the game.
    done.ends_game = b.char_scale != 0;
    model.add(std::move(done));
}

void check_key_hole(const HitScript& b, lk::ContentCheck& check) {
    auto& model = content::progress_model(check);
    const lk::Node& n = b.node();
    // Both holes take item 6 but give different hits, 6 and 50, which keeps them apart in the
    // model: using the item on "key_hit2" gives hit 50 and completes that hole alone.
    int hit = n.name() == "key_hit1" ? 6 : n.name() == "key_hit2" ? 50 : 0;
    if (hit == 0) {
        check.error(b, "", "a key hole is \"key_hit1\" or \"key_hit2\", not \"" + n.name() + "\"");
        return;
    }
    content::Step s = model.step("target", "use item 6 on " + n.path(), check.spot(b));
    s.at = &n;
    s.needs.push_back(Fact::of(FactKind::obj, 6));
    model.refer(Fact::of(FactKind::obj, 6), check.spot(b), "the key hole");
    s.gives.push_back(Fact::of(FactKind::hit, hit));
    s.progress = 1;
    model.add(std::move(s));
    add_completion(model, b, check, n.path() + " opened", {Fact::of(FactKind::hit, hit)});
}

void check_board(const HitScript& b, lk::ContentCheck& check) {
    const lk::Node& n = b.node();
    // "board" may stand anywhere in the name and is tested before "key_hit", so a name holding
    // both is checked as a board.
    bool board = n.name().find("board") != std::string::npos;
    if (!board && n.name().find("key_hit") != std::string::npos) return check_key_hole(b, check);
    if (!board) {
        check.error(b, "",
                    "a target's node name must contain \"board\" (or be a key hole \"key_hit1\" or "
                    "\"key_hit2\"): a drop on \"" +
                        n.name() + "\" is never resolved");
        return;
    }
    // The number in the name matters when Board_val is 0 and the name starts with "board". A bad
    // one is reported, but the check goes on, because the steps below are built from hit_arr and
    // not from the board number.
    if (b.Board_val == 0 && n.name().rfind("board", 0) == 0) {
        std::string why = content::unreadable_name(n.name(), "board");
        if (!why.empty()) check.error(b, "Board_val", "Board_val is 0 and " + why);
    }
    if (b.hit_arr.empty()) {
        check.error(b, "hit_arr", "a target needs hit_arr: the item it accepts, or its run of hit numbers");
        return;
    }
    auto& model = content::progress_model(check);
    const lk::Node* panel = n.find_child("panel");
    if (panel) model.shown_by_game(*panel);
    // One entry means a plain target: the entry is both the item it accepts and the hit it gives.
    // It needs no panel or slots, so this case is finished before those are tested.
    if (b.hit_arr.size() == 1) {
        int item = b.hit_arr[0];
        if (item == 0) {
            check.error(b, "hit_arr/0", "a single-hit target accepts an item, and 0 is the empty box");
            return;
        }
        std::string i = std::to_string(item);
        content::Step s = model.step("target", "use item " + i + " on " + n.path(), check.spot(b));
        s.at = &n;
        s.needs.push_back(Fact::of(FactKind::obj, item));
        model.refer(Fact::of(FactKind::obj, item), check.spot(b, "hit_arr/0"), "the accepted item");
        s.gives.push_back(Fact::of(FactKind::hit, item));
        s.progress = 1;
        model.add(std::move(s));
        add_completion(model, b, check, n.path() + " complete", {Fact::of(FactKind::hit, item)});
        return;
    }
    // Completion tests the run from the first entry, as many as there are.
    for (std::size_t k = 1; k < b.hit_arr.size(); ++k)
        if (b.hit_arr[k] != b.hit_arr[0] + static_cast<int>(k)) {
            // The run must rise by one from its first entry. With 4, 5, 7 the third entry should
            // be 4 + 2 = 6, so the error says that 7 does not follow 5. Checking stops here
            // because the steps below take the run as unbroken.
            check.error(b, "hit_arr/" + std::to_string(k),
                        "a multi-hit target lists consecutive hit numbers; " + std::to_string(b.hit_arr[k]) +
                            " does not follow " + std::to_string(b.hit_arr[k - 1]));
            return;
        }
    if (!panel) {
        check.error(b, "", "a multi-hit target needs a child \"panel\" holding its piece slots");
        return;
    }
    int first = b.hit_arr.front(), last = b.hit_arr.back();
    std::vector<Fact> hits;
    for (std::size_t k = 0; k < b.hit_arr.size(); ++k) {
        int h = b.hit_arr[k];
        std::string hs = std::to_string(h);
        const lk::Node* slot = panel->find_child(hs);
        if (!slot) {
            // A missing slot costs its own step alone. The others are still added, and the
            // completion step then needs just the hits of the slots that were found, so one error
            // does not make the whole board look unreachable.
            check.error(b, "hit_arr/" + std::to_string(k),
                        "no piece slot \"panel/" + hs + "\" for hit " + hs);
            continue;
        }
        int hit = b.Hit_Type == 2 ? h : b.Hit_Type == 1 ? h : 0;
        content::Step s = model.step("target", "place a piece on " + slot->path(), check.spot(b));
        s.at = slot;
        // Hit_Type 2 ties each slot to the item of the same number. Otherwise a slot takes any
        // item of the run: with 10, 11, 12, slot 11 can be filled by item 10, 11 or 12.
        if (b.Hit_Type == 2) {
            s.needs.push_back(Fact::of(FactKind::obj, h));
            model.refer(Fact::of(FactKind::obj, h), check.spot(b, "hit_arr/" + std::to_string(k)),
                        "the accepted item");
        } else {
            // Starts at 1 at the lowest because 0 is the empty box: a run of 0, 1, 2 lists items 1
            // and 2.
            for (int item = std::max(first, 1); item <= last; ++item)
                s.needs_any.push_back(Fact::of(FactKind::obj, item));
        }
        s.gives.push_back(Fact::of(FactKind::hit, hit));
        s.progress = 1;
        model.add(std::move(s));
        hits.push_back(Fact::of(FactKind::hit, hit));
    }
    if (b.Hit_Type != 1 && b.Hit_Type != 2)
        check.error(b, "Hit_Type",
                    "Hit_Type is 1 (the slot's number) or 2 (the item's number); with " +
                        std::to_string(b.Hit_Type) + " every drop records hit 0");
    add_completion(model, b, check, n.path() + " complete", hits);
}

}  // namespace

void register_item_checks() {
    auto& reg = lk::Registry::instance();
    reg.add_content_rule<Object_Collect>("item", check_item);
    reg.add_content_rule<Door_script>("door", check_door);
    reg.add_content_rule<HitScript>("target", check_board);
}
