/*
 * Runs an inventory icon from press to release, then the ending of the game. A press either opens
 * the item as a container or starts a drag, during which the icon's collider becomes a small probe
 * whose trigger reports fill hitted and hit_node. The release hands the target to one of the
 * resolve functions, which set the hit flags and the results hit, hit_complete and repeat_hit;
 * from these on_pointer_up() decides whether the item returns, hides or leaves the bar, and then
 * saves. The board that ends the game starts a timed chain through game_complete_fun() and
 * congrts_page() to the AndroidComplete page.
 */
#include "items/inventory_script.h"

#include <string>

#include "core/game_util.h"
#include "core/global.h"
#include "core/scene_resources.h"
#include "items/door_script.h"
#include "items/hit_script.h"
#include "items/item_motion.h"
#include "items/item_nodes.h"
#include "outreach/more_games.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/render/animation.h"
#include "platform/render/particles.h"
#include "platform/render/visuals.h"
#include "rooms/container_zoom.h"

namespace {
// How far above a finger a dragged icon rides, in its own heights.
constexpr float kTouchLift = 1.25f;

bool contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

lk::Animation* animation_of(lk::Node* n) {
    return n ? n->get<lk::Animation>() : nullptr;
}

// The tests a drop makes before it does anything, shared with drop_fits.
bool single_fits(const ::HitScript* hs, int item) {
    // On a single-hit board the item number is also the hit number, so one value is used for the
    // flag and for the comparison. The caller must pass an item within the flag range.
    return hs && !hs->hit_arr.empty() && !::Global::hit_arr[item] && item == hs->hit_arr[0];
}

// The hit number a drop of `item` on `slot` of a multi-hit board sets; nothing when it names none.
std::optional<int> multi_hit_number(const ::HitScript& hs, const lk::Node& slot, int item) {
    // Item 7 dropped on slot "12" gives hit 7 on a board of type 2 and hit 12 on one of type 1. A
    // 0 is treated as no number, so flag 0 is never set through a slot.
    std::optional<int> h;
    if (hs.Hit_Type == 2)
        h = item;
    else if (hs.Hit_Type == 1)
        h = items::number_in_name(slot.name(), 0);
    if (h && *h == 0) h.reset();
    return h;
}

bool multi_fits(const ::HitScript& hs, int h, int item) {
    // The item is tested against the span from the first to the last entry, not against the slot,
    // so hit_arr has to be in ascending order. With 4, 5, 6, item 5 fits slot "4" of a type 1
    // board as long as flag 4 is clear.
    return !hs.hit_arr.empty() && item >= hs.hit_arr.front() && item <= hs.hit_arr.back() &&
           !::Global::hit_arr[h];
}

bool key_fits(const std::string& name, int item) {
    return item == 6 && (name == "key_hit1" || name == "key_hit2");
}
}  // namespace

bool Inventory_Script::drop_fits(const lk::Node& target, int item) {
    // The range test comes first because the tests below index the hit flags with the item.
    if (item <= 0 || !Flags315::in_range(item)) return false;
    // A slot sits two levels below its board, as board, "panel", slot; hence the parent's parent.
    // on_pointer_up() looks for the board the same way, and the two must agree on what counts as a
    // fit.
    const lk::Node* grand = target.parent() ? target.parent()->parent() : nullptr;
    if (contains(target.name(), "board")) {
        if (single_fits(target.get<::HitScript>(), item)) return true;
    } else if (grand && contains(grand->name(), "board")) {
        const ::HitScript* hs = grand->get<::HitScript>();
        auto h = hs ? multi_hit_number(*hs, target, item) : std::nullopt;
        if (h && multi_fits(*hs, *h, item)) return true;
    }
    if (const auto* door = target.get<Door_script>(); door && door->takes_item(item)) return true;
    return key_fits(target.name(), item);
}

void Inventory_Script::reflect(lk::Reflector<Inventory_Script>& r) {
    r.field("screenPoint", &Inventory_Script::screenPoint);
    r.field("colider_size", &Inventory_Script::colider_size);
    // This name and the two below are the strings passed to invoke(); a renamed operation must be
    // changed in both places.
    r.op("repeat_inv_fun", &Inventory_Script::repeat_inv_fun);
    r.op("game_complete_fun", &Inventory_Script::game_complete_fun);
    r.op("congrts_page", &Inventory_Script::congrts_page);
}

bool Inventory_Script::game_ended() {
    // The end lasts as long as the hit flag that brought it about. Once that flag is clear again
    // the old end is dropped, and a used item leaves the bar as usual instead of being moved out
    // of sight.
    if (game_end && end_flag_ >= 0 && !::Global::hit_arr[end_flag_]) {
        game_end = false;
        end_flag_ = -1;
    }
    return game_end;
}

void Inventory_Script::reset_class_state() {
    Global = nullptr;
    char_scale = 0;
    game_end = false;
    HitScript = nullptr;
    end_flag_ = -1;
}

lk::Node* Inventory_Script::canvas() {
    return Global ? &game::canvas_of(*Global) : &world().root();
}

void Inventory_Script::on_start() {
    Global = items::find_global(world());
}

void Inventory_Script::on_tick(float) {
    lk::BoxCollider* box = node().get<lk::BoxCollider>();
    // Follows the held pointer on frames that bring no drag event, so the icon never lags behind.
    if (dragging && world().input().primary_held() && world().input().pressed_node() == &node() &&
        (!::Global::menu_open))
        follow(world().input().pointer_world());
    if (!box) return;
    if (node().name() == "0") {
        box->set_enabled(false);
        return;
    }
    lk::Node* slot = node().parent();
    lk::Node* base = canvas();
    lk::Node* panel_down = items::at(base, "inventory/i_btn/ipanel_down");
    lk::Node* bottom = items::at(base, "inventory/i_btn/bot_limit");
    lk::Node* top = items::at(base, "inventory/i_btn/up_limit");
    if (!slot || !panel_down || !bottom || !top) return;  // a scene without the bar's window
    // The test uses the slot's place, not the icon's, so an icon dragged out of the bar keeps the
    // collider it needs as a probe.
    const lk::Vec3 at = slot->position();
    bool on = at.x >= panel_down->position().x + 2;
    // A slot scrolled out of the window must not take presses. The lower limit is inside and the
    // upper one outside: with limits at -3 and 3, a slot at -3 is on and one at 3 is off. Slots at
    // least 2 units right of "ipanel_down" skip this test.
    if (!on) on = at.y >= bottom->position().y && at.y < top->position().y;
    box->set_enabled(on);
}

bool Inventory_Script::open_container(int item) {
    // The first name in a list carries the container's item number and the rest carry clue
    // numbers: a list "7", "12", "13" is opened by item 7 and marks clues 12 and 13 as seen. With
    // no matching list the result is false and the press goes on as a drag.
    for (int k = 1; k <= 10; ++k) {
        const auto& list = ::Global::inner_arr[static_cast<std::size_t>(k)];
        if (list.empty() || items::number_in_name(list.front(), 0) != item) continue;
        // The clues inside are seen as it opens; saved at once, since reading them changes nothing else.
        bool seen_new = false;
        for (std::size_t i = 1; i < list.size(); ++i)
            if (auto clue = items::number_in_name(list[i], 0))
                if (!::Global::seen_arr[*clue] && ::Global::seen_arr.set(*clue)) seen_new = true;
        if (seen_new && Global) Global->SaveGame();
        // on_pointer_down() had already started a drag; opening the container replaces it.
        dragging = false;
        ::Global::current_inner_num = k;
        node().set_active(false);
        ::Global::inner_open = true;
        ::Global::current_inner_box = &node();
        lk::Node* zc = Global ? Global->zoom_container.get() : nullptr;
        if (::Global::current_zoom != 0)
            items::set_active(items::at(zc, "zoom" + std::to_string(::Global::current_zoom)), false);
        lk::Node* base = canvas();
        items::set_active(items::at(base, "Bg" + std::to_string(::Global::current_bg)), false);
        items::set_active(items::at(base, "inventory/left_arw"), false);
        items::set_active(items::at(base, "inventory/right_arw"), false);
        items::set_active(items::at(zc, "zoom_close"), true);
        items::set_active(items::at(zc, "ibg"), true);
        items::set_active(items::at(zc, "inner" + std::to_string(k)), true);
        if (auto* container = zc ? zc->get<Container_Zoom>() : nullptr)
            container->zoom_book_checker();
        else
            lk::log::warning("Container_Zoom missing on the zoom container");
        return true;
    }
    return false;
}

void Inventory_Script::on_pointer_down(const lk::PointerEvent& e) {
    if (::Global::menu_open) return;
    if (!Global) Global = items::find_global(world());
    auto n = items::number_in_name(node().name(), 0);
    if (!n || *n == 0) return;  // the picture of an empty slot
    dragging = true;
    drag_val = *n;
    // With a container already open, a press on another container's icon drags it like any item.
    if (!::Global::inner_open && open_container(*n)) return;
    const lk::Vec3 p = node().position();
    // Keeping the gap between icon and pointer stops the icon from jumping to the pointer: an icon
    // at x 2 pressed at 2.3 gets offset -0.3, and with the pointer at 5 it stands at 4.7. The z
    // part cancels the screenPoint.z that follow() adds, so the depth stays as it was.
    offset = {p.x - e.world.x, p.y - e.world.y, p.z - screenPoint.z};
    float lift = 0;
    if (e.touch) {
        // A fingertip is twice the icon: the icon rides above it, centred, so both it and the
        // target under the finger stay in sight.
        const auto* sprite = node().get<lk::Sprite>();
        // The lift is in world units: an icon 0.4 high rides 0.5 above the finger, and one without
        // a sprite 0.625.
        lift = kTouchLift * (sprite ? sprite->local_size().y * node().lossy_scale().y : 0.5f);
        offset = {0, lift, p.z - screenPoint.z};
    }
    begin_probe(lift);
}

void Inventory_Script::begin_probe(float lift) {
    auto* box = node().get<lk::BoxCollider>();
    if (!box) return;
    // The resting box is stored once per probe. A second press before end_probe() would otherwise
    // store the probe's own size as the one to restore.
    if (!probing_) {
        rest_size_ = box->size();
        rest_offset_ = box->offset();
    }
    probing_ = true;
    const lk::Vec3 s = node().local_scale();
    const lk::Vec3 world = node().lossy_scale();
    // Dividing by the scale undoes it: at local scale 2 the size is 0.25, which is 0.5 in the
    // slot's units. The offset moves the probe down by the lift, back under the finger: a lift of
    // 0.5 at world scale 2 gives -0.25. A zero scale is kept out of the division.
    box->set_size({s.x != 0 ? 0.5f / s.x : 0.5f, s.y != 0 ? 0.5f / s.y : 0.5f});
    box->set_offset({0, world.y != 0 ? -lift / world.y : 0});
}

void Inventory_Script::end_probe() {
    if (!probing_) return;
    probing_ = false;
    if (auto* box = node().get<lk::BoxCollider>()) {
        box->set_size(rest_size_);
        box->set_offset(rest_offset_);
    }
}

void Inventory_Script::follow(lk::Vec2 pointer) {
    node().set_position({pointer.x + offset.x, pointer.y + offset.y, screenPoint.z + offset.z});
}

void Inventory_Script::on_pointer_drag(const lk::PointerEvent& e) {
    if (::Global::menu_open) return;
    if (node().name() == "0" || (!dragging && !::Global::mouse_enabled)) return;
    follow(e.world);
}

void Inventory_Script::on_trigger_enter(lk::BoxCollider& other) {
    if (!dragging || other.node().tag != "Finish") return;
    // The latest target entered wins, even if the icon still touches an earlier one.
    hitted = true;
    hit_node = &other.node();
}

void Inventory_Script::on_trigger_exit(lk::BoxCollider& other) {
    // Only leaving the current target counts. If the icon enters B before it leaves A, the late
    // report for A must not cancel B.
    if (!dragging || other.node().tag != "Finish" || hit_node != &other.node()) return;
    hitted = false;
}

// Shows the board's finished look. An animated panel sets the timing by Animation_Time and
// delay_without_anim is ignored; otherwise the object appears after that delay, or at once if it
// is negative. The panel is destroyed at the same moment the object is due, unless Panel_Active
// keeps it.
void Inventory_Script::finish_board(::HitScript& hs, float delay_without_anim) {
    lk::Node& b = hs.node();
    lk::Node* panel = b.find_child("panel");
    if (auto* anim = animation_of(panel)) {
        anim->play();
        if (!hs.Panel_Active) {
            hs.object_mc_visible_fun(hs.Animation_Time);
            world().destroy(*panel, hs.Animation_Time);
        }
        return;
    }
    if (delay_without_anim < 0) {  // a single-hit board that keeps "panel" shows its finished look at once
        items::set_active(b.find_child("object"), true);
        return;
    }
    hs.object_mc_visible_fun(delay_without_anim);
    if (!hs.Panel_Active && panel) world().destroy(*panel, delay_without_anim);
}

void Inventory_Script::resolve_single(int item) {
    board = hit_node;
    HitScript = hit_node->get<::HitScript>();
    ::HitScript* hs = HitScript.get();
    if (!single_fits(hs, item)) return;
    // One hit completes this kind of board, so both results are set together.
    hit = hit_complete = true;
    ::Global::hit_arr.set(item);
    if (hs->Saw_Another_Hint != 0) ::Global::seen_arr.set(hs->Saw_Another_Hint);
    lk::Node* piece = board->find("panel/" + std::to_string(item));
    items::set_sprite(piece, true);
    // A piece that has just appeared stays in view for 0.3 s before the object takes over; without
    // one, 0.1 s is enough. -1 selects the immediate case of finish_board().
    finish_board(*hs, hs->Panel_Active ? -1.0f : (piece ? 0.3f : 0.1f));
    Global->Play_Sound("Dooropen_snd");
    items::set_collider(board.get(), false);
}

void Inventory_Script::resolve_multi(lk::Node& grand, int item) {
    board = &grand;
    HitScript = grand.get<::HitScript>();
    ::HitScript* hs = HitScript.get();
    if (!hs || hs->hit_arr.empty()) return;
    // Any other hit type names no hit number; setting flag 0 would record a hit nobody made.
    std::optional<int> h = multi_hit_number(*hs, *hit_node, item);
    if (!h) {
        lk::log::warning("board " + grand.path() + " gives no hit number for item " + std::to_string(item));
        return;
    }
    if (!multi_fits(*hs, *h, item)) return;
    hit = true;
    Global->Play_Sound("Objhit_snd");
    ::Global::hit_arr.set(*h);
    lk::Node* piece = grand.find("panel/" + std::to_string(*h));
    items::set_sprite(piece, true);
    // A filled slot gives up its collider so that it cannot take a second item.
    items::set_collider(piece, false);
    if (piece && hs->Hit_move_type != MyEnum::None) hs->hit_obj_anim(*piece, hs->Hit_move_type);
    // Until the whole board is done, the drop counts as a hit but not as a completion: the item is
    // spent and progress rises, while the board's lists and finished look wait.
    if (!Global->condition_check(hs->hit_arr.front(), static_cast<int>(hs->hit_arr.size()))) return;
    hit_complete = true;
    if (hs->Saw_Another_Hint != 0) ::Global::seen_arr.set(hs->Saw_Another_Hint);
    finish_board(*hs, 0.5f);
    Global->Play_Sound("Dooropen_snd");
    items::set_collider(&grand, false);
}

void Inventory_Script::resolve_key(int item) {
    board = hit_node;
    const std::string& name = hit_node->name();
    // One key serves two holes, in either order: "key_hit1" sets flag 6 and the other sets flag
    // 50. repeat_hit makes on_pointer_up() hide the icon instead of removing it, and
    // repeat_inv_fun() brings it back to its slot when the delay is over.
    if (key_fits(name, item)) {
        const bool first = name == "key_hit1";
        const float delay = first ? 2.2f : 2.5f;
        hit = repeat_hit = true;
        ::Global::hit_arr.set(first ? 6 : 50);
        HitScript = hit_node->get<::HitScript>();
        if (HitScript && HitScript->Saw_Another_Hint != 0)
            ::Global::seen_arr.set(HitScript->Saw_Another_Hint);
        lk::Node* panel = hit_node->find_child("panel");
        if (auto* anim = animation_of(panel)) anim->play();
        if (panel) world().destroy(*panel, delay);
        invoke("repeat_inv_fun", delay);
        Global->Play_Sound("Dooropen_snd");
        if (HitScript) {
            HitScript->object_mc_visible_fun(delay);
        } else if (lk::Node* object = hit_node->find_child("object")) {
            lk::Ref<lk::Node> shown = object;
            world().call_later(
                *this, [shown] { items::set_active(shown.get(), true); }, delay);
        }
    }
    // The second use consumes the key.
    if (::Global::hit_arr[50] && ::Global::hit_arr[6]) repeat_hit = false;
    if (hit) items::set_collider(hit_node.get(), false);
}

void Inventory_Script::on_pointer_up(const lk::PointerEvent&) {
    // The probe found the target while the drag ran; the release itself needs only its place.
    const lk::BoxCollider* box = node().get<lk::BoxCollider>();
    // The probe's centre has to be read before end_probe() puts the resting box back. For a touch
    // it lies under the finger, while the icon itself is higher up.
    const lk::Vec2 probe = box ? box->world_center() : node().position().xy();
    end_probe();
    if (::Global::menu_open || node().name() == "0") return;
    if (!dragging && !::Global::mouse_enabled) return;
    if (!Global) Global = items::find_global(world());
    if (!Global) return;
    hit = hit_complete = false;
    // Only a key hole keeps the item; any other use of it takes the item as usual.
    repeat_hit = false;
    // The item is the one read at the press.
    const int item = drag_val;

    // A release in the frame of the last move comes before the trigger report: ask the physics.
    if (!hitted || !hit_node) {
        for (lk::BoxCollider* c : world().physics().colliders_at(probe)) {
            if (&c->node() != &node() && c->node().tag == "Finish") {
                hitted = true;
                hit_node = &c->node();
                break;
            }
        }
    }

    if (hitted && hit_node) {
        lk::Node* grand = hit_node->parent() ? hit_node->parent()->parent() : nullptr;
        // A "board" in the target's own name is tested before one in its grandparent's, so a
        // single-hit board is not mistaken for a slot. The key test stands apart from this choice
        // and runs for any target with "key_hit" in its name.
        if (contains(hit_node->name(), "board"))
            resolve_single(item);
        else if (grand && contains(grand->name(), "board"))
            resolve_multi(*grand, item);
        if (contains(hit_node->name(), "key_hit")) resolve_key(item);
    }

    if (!hit) {
        node().set_local_position({0, 0, 0});
        // The crate takes the crowbar dropped on it as it takes a press: the door opens and takes the
        // item from the bar (its slot goes at the end of the frame).
        if (hitted && hit_node)
            if (auto* door = hit_node->get<Door_script>(); door && door->takes_item(item)) door->press();
        // A drop that hit nothing ends here, without counting progress or saving; a door opened
        // above does both in press().
        return;
    }
    game::count_up(::Global::progress_count);
    Global->progress_testing_show();
    ::HitScript* hs = HitScript.get();
    if (hit_complete && hs) {
        // With an animated panel the lists wait until the animation is over, so that nodes do not
        // appear or vanish in the middle of it.
        if (animation_of(hs->node().find_child("panel")))
            hs->hide_show_fun(hs->Animation_Time);
        else
            hs->hide_show();
    }
    // A char_scale other than 0 marks the board whose completion ends the game.
    if (hs && hs->char_scale != 0 && hit_complete) {
        char_scale = hs->char_scale;
        game_end = true;
        // game_ended() watches this flag, so it must be one this board has set: the item for a
        // single hit, else the first hit number.
        end_flag_ = hs->single_hit() ? item : hs->hit_arr.front();
        ::Global::mouse_enabled = false;
        Global->Stop_Sound("Bg_snd");
        invoke("game_complete_fun", 2.0f);
        // Finished from here on: a quit during the ending must not offer to resume a game with
        // every board done and the last item back in the bar, which nothing would take.
        ::Global::resume = false;
    }
    if (Global->Custom_Script && Global->Custom_Script->hit_eff && hit_node)
        Global->Custom_Script->hit_eff->play_at(hit_node->position());
    if (game_ended() || repeat_hit) {
        // The icon is moved away rather than removed, because the calls just scheduled with
        // invoke() belong to this component and still have to run.
        node().set_local_position(out_of_sight);
    } else {
        // The copy that was dropped leaves the bar, not an older copy of the same item.
        lk::Node* slot = node().parent();
        // The position is known only for a slot directly under Boxes; -1 stands for no known
        // position.
        int position =
            slot && Global->Boxes && slot->parent() == Global->Boxes.get() ? slot->sibling_index() : -1;
        Global->remove_item_at(position, item);
    }
    // Saving comes last, so that the flags, the progress and the changed bar are in place before
    // it runs.
    Global->SaveGame();
}

void Inventory_Script::repeat_inv_fun() {
    node().set_local_position({0, 0, 0});
}

// Runs 2 s after the last drop and calls congrts_page() 3 s later, so the closing page comes 5 s
// after the drop. The board kept from that drop supplies the "char" node, which grows to the
// char_scale copied then.
void Inventory_Script::game_complete_fun() {
    if (!Global) return;
    Global->Play_Sound("Gameover_snd");
    lk::Node* complete = items::at(canvas(), "complete");
    if (lk::Node* ch = items::at(board.get(), "char")) {
        ch->set_active(true);
        items::motion::scale_local(*ch, {char_scale, char_scale, char_scale}, 0.5f);
    }
    if (complete) {
        complete->set_active(true);
        const lk::Vec3 p = complete->local_position();
        // The scale is set to zero first so that the picture grows from nothing to 100 within the
        // same second in which it moves to depth 0.
        complete->set_local_scale({0, 0, 0});
        items::motion::move_local(*complete, {p.x, p.y, 0}, 1.0f);
        items::motion::scale_local(*complete, {100, 100, 100}, 1.0f);
    }
    invoke("congrts_page", 3.0f);
}

void Inventory_Script::congrts_page() {
    if (!Global) return;
    lk::Node* base = canvas();
    items::set_active(items::at(base, "Box"), false);
    items::set_active(items::at(base, "complete"), false);
    items::set_active(items::at(base, "inventory"), false);
    items::set_active(Global->Left_menu_mc.get(), false);
    items::set_active(items::at(base, "Bg" + std::to_string(::Global::current_bg)), false);
    // A package build hands over to game_end(); otherwise the "AndroidComplete" page is shown.
    // Either way input, switched off at the last drop, is allowed again afterwards.
    if (Global->package_build)
        Global->game_end();
    else
        items::set_active(items::at(base, "AndroidComplete"), true);
    ::Global::mouse_enabled = true;
}

void AndroidComplete::reflect(lk::Reflector<AndroidComplete>& r) {
    r.op("more_games_fun", &AndroidComplete::more_games_fun);
    r.op("title_fun", &AndroidComplete::title_fun);
}

void AndroidComplete::on_start() {
    Global = items::find_global(world());
    if (lk::Node* score = node().find_child("Score"))
        if (auto* label = score->get<lk::TextLabel>()) label->text = std::to_string(::Global::Score);
    if (!Global) return;
    lk::Node* base = &game::canvas_of(*Global);
    items::set_active(base->find_child("inventory"), false);
    items::set_active(base->find_child("Left_Menu"), false);
    ::Global::resume = false;
    // Saved after resume is cleared, so the finished game is not stored as one to go on with.
    Global->SaveGame();
    // The panel would cover the ending and the score: it waits, and only a panel with a game to
    // offer is shown at all.
    const bool offer = more_games::worth_offering(world().settings()) && base->find_child("More_Games");
    items::set_active(node().find_child("More_Btn"), offer);
    if (offer) invoke("more_games_fun", kMoreGamesDelay);
    if (world().settings().is_web()) Global->Complete_Page_ad_calling();
}

void AndroidComplete::more_games_fun() {
    // The call may come after a delay, when the page can already be hidden, so this is checked
    // again. The test below likewise leaves a panel that is already open alone.
    if (!Global || !node().active_in_hierarchy()) return;
    lk::Node* more = game::canvas_of(*Global).find_child("More_Games");
    if (more && !more->active_self() && more_games::worth_offering(world().settings()))
        Global->ui_popup_open(*more);
}

void AndroidComplete::title_fun() {
    world().request_restart();
}
