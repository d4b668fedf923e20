#pragma once
// What every puzzle panel shares: the binding to Global, the skip button and its payment, the
// success steps, the closing of a solved panel and the pointer query of the frame tick. A puzzle
// kind derives from PanelFrame<itself> and writes its own hooks from these pieces, so where kinds
// differ (which skip test, which gates, which delays) each reads that in its own code. How a kind
// plugs in: docs/puzzles.md.
//
//   class Lamp_puzzle : public puzzles::PanelFrame<Lamp_puzzle> {
//   public:
//       bool move = true;
//       void on_enable() override { enable_standard(0); }
//       void skip_visible() { skip_visible_standard(); }
//       void skip_fun() { skip_fun_standard(); }
//       void check_fun();  // its own test, then clue_requirement_standard(0) and success_standard()
//       void on_tick(float) override;  // if (lk::Node* n = standard_press()) ...
//       void on_disable() override { if (keeps_state_on_hide_standard()) return; ... reset ... }
//   };
#include <cstdint>
#include <string>
#include <vector>

#include "core/global.h"
#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "puzzles/wrong_cue.h"
#include "rooms/zoom_touch.h"

namespace puzzles {

template <class Kind>
class PanelFrame : public lk::Component {
public:
    // The Global on the root node; one per puzzle class.
    static inline lk::Ref<::Global> Global;

    // Fields every kind has; a kind's constructor sets its own starting values, and its reflect
    // decides which of them the scene may set.
    bool Skip = true;
    bool skip_val = false;
    std::int32_t saw_another_hint = 0;
    std::string iobj_remove;
    std::string iobj_conditions;

    // The pieces close the panel with, identical in every kind.
    void open_fun() {
        if (!bind()) return;
        Global->Play_Sound("Dooropen_snd");
        // Hides the panel's node: the disable hook runs now, while Global::zoom is still true.
        if (Global->Zoom_Touch)
            Global->Zoom_Touch->hide_show_fun();
        else
            lk::log::warning("open_fun: Global has no Zoom_Touch; the solved view stays open");
        Global::mouse_enabled = true;
        Global::zoom = false;
    }

    static void reset_class_state() { Global = nullptr; }

protected:
    using Step = void (Kind::*)();
    // What a scheduled step is for. A board step (a move's check, the re-opening of input, a reset)
    // acts on the board the move left, so a reset of the panel in between voids it. A verdict step
    // (the check after a paid skip or a won walk) was judged already and survives resets.
    enum class StepFor { board, verdict };

    // Calls `step` after `delay`. Falling due while the panel is hidden with its state kept (a popup,
    // a container view over it), it waits until the panel shows again.
    void schedule_step(Step step, float delay, StepFor what = StepFor::board) {
        const std::uint64_t board = what == StepFor::verdict ? 0 : board_;
        if (board == 0) ++verdicts_pending_;
        world().call_later(
            *this, [this, step, board] { step_due(step, board); }, delay);
    }
    // The panel went back to its start: the board steps scheduled before are void.
    void board_reset() {
        ++board_;
        std::erase_if(held_, [](const Held& h) { return h.board != 0; });
    }
    // A verdict step has not yet run: input stays closed for it.
    bool verdict_pending() const { return verdicts_pending_ > 0; }
    // From the enable hook: the steps that fell due while the panel was hidden run at the next pass.
    void run_held_steps() {
        std::vector<Held> held;
        held.swap(held_);
        for (const Held& h : held)
            world().call_later(
                *this, [this, h] { step_due(h.step, h.board); }, 0);
    }

    // Registers the operations every kind offers by name (scheduled calls and scene buttons).
    static void reflect_frame_ops(lk::Reflector<Kind>& r) {
        r.op("check_fun", &Kind::check_fun);
        r.op("skip_fun", &Kind::skip_fun);
        r.op("open_fun", &Kind::open_fun);
    }

    // Registers a field the frame declares (Skip, saw_another_hint, ...) as one of the kind's own.
    template <class M>
    static typename lk::Reflector<Kind>::FieldBuilder frame_field(lk::Reflector<Kind>& r, std::string name,
                                                                  M PanelFrame::*member) {
        return r.field(std::move(name), static_cast<M Kind::*>(member));
    }

    // Sets the class-wide reference; false when the scene has no Global.
    bool bind() {
        if (!Global) Global = Global::find(world());
        return Global != nullptr;
    }

    // ---- state read by every kind
    static bool clue_flag() { return Global::seen_arr[Global::current_zoom]; }
    static bool solved_flag() { return Global::code_arr[Global::current_zoom]; }
    static std::string zoom_text() { return std::to_string(Global::current_zoom); }

    // ---- the skip button: the zoom container's child "skip"
    lk::Node* skip_button() const {
        return Global && Global->zoom_container ? Global->zoom_container->find_child("skip") : nullptr;
    }
    void show_skip(bool on) const {
        if (lk::Node* s = skip_button()) s->set_active(on);
    }
    // Shows the button at the next pass of scheduled calls when `may` holds, else hides it now.
    void offer_skip(bool may) {
        if (may)
            invoke("skip_visible", 0);
        else
            show_skip(false);
    }
    void report_to_overlay() {
        if (Global) Global->test_fun(zoom_text(), clue_flag(), iobj_remove, saw_another_hint);
    }

    // Pays for a skip: with too few coins the warning runs and nothing else changes (false).
    // Otherwise input closes, skip_val is set and the coins are spent, whatever the check decides.
    // When the check is bound to pass, the panel is marked solved first, so the save that spends the
    // coins holds what they bought: a quit before the check loses neither.
    bool pay_for_skip() {
        if (!bind()) return false;
        if (Global::Coins < Global::Skip_need_coins) {
            Global->low_coin_alert();
            return false;
        }
        Global::mouse_enabled = false;
        skip_val = true;
        if (static_cast<Kind&>(*this).clue_requirement_met()) {
            Global::code_arr.set(Global::current_zoom);
            if (saw_another_hint != 0) Global::seen_arr.set(saw_another_hint);
            skip_solved_ = true;
        }
        Global->skip_adfun();
        return true;
    }
    // The clue requirement of the standard kinds, without its error line; a kind with another
    // requirement declares its own.
    bool clue_requirement_met() const { return static_cast<const Kind&>(*this).seen_val == 0 || clue_flag(); }
    // For the kinds that succeed only while unsolved: a paid skip marked the panel solved ahead of
    // its own check.
    bool unsolved_or_skipped() const { return !solved_flag() || skip_solved_; }

    // The solved flag and the extra clue, the save, the item removal, then open_fun after `open_delay`.
    void run_success_steps(float open_delay) {
        skip_solved_ = false;
        Global::code_arr.set(Global::current_zoom);
        // The extra clue goes into the same save: a quit before open_fun would lose it.
        if (saw_another_hint != 0) Global::seen_arr.set(saw_another_hint);
        Global->SaveGame();
        if (!iobj_remove.empty()) Global->iobj_remove_conditions(iobj_conditions, iobj_remove);
        invoke("open_fun", open_delay);
    }

    // The answer to a wrong entry or a refused move: the game's wrong sound and a short shake of `what`.
    void wrong_cue(const std::vector<lk::Node*>& what) {
        if (bind()) cue_.play(*Global, what);
    }
    // A shake still under way ends with every node back at rest; before a press or a reset moves them.
    void end_wrong_cue() { cue_.end(); }

    // The node that took a press that went down this frame. Not whatever lies under the finger now:
    // a press that opened this view was the hotspot's, however quickly it was let go.
    lk::Node* node_under_new_press() { return world().input().node_pressed_this_frame(); }
    static bool named(const lk::Node* n, const char* name) { return n && n->name() == name; }

    // ---- the standard forms, shared by the kinds that use them unchanged

    // Bind, tell the testing overlay, offer the skip when allowed and the clue (if needed) is seen.
    void enable_standard(std::int32_t seen_val) {
        if (!bind()) return;
        report_to_overlay();
        offer_skip(Skip && (seen_val == 0 || clue_flag()));
        run_held_steps();
    }
    // Only while the panel's own node is shown by its own flag.
    void skip_visible_standard() {
        if (!bind() || !node().active_self()) return;
        show_skip(true);
        Global->skip_ad_alert_show();
    }
    void skip_fun_standard() {
        if (!pay_for_skip()) return;
        static_cast<Kind&>(*this).move = false;
        schedule_step(&Kind::check_fun, 0.1f, StepFor::verdict);
    }
    // The clue requirement; when it fails the error line is written and input re-opens.
    bool clue_requirement_standard(std::int32_t seen_val, const char* error_line = nullptr) {
        if (seen_val == 0 || clue_flag()) return true;
        lk::log::error(error_line ? std::string(error_line) : "Please Watch Hint...." + zoom_text());
        static_cast<Kind&>(*this).move = true;
        return false;
    }
    void success_standard() {
        lk::log::debug("sucesss");
        Global::mouse_enabled = false;
        run_success_steps(0.3f);
    }
    // A press for the frame tick: the primary button went down this frame, the panel's gate and
    // the view are open. Stores and returns the node under the pointer.
    lk::Node* standard_press() {
        if (!static_cast<Kind&>(*this).move || !Global::zoom) return nullptr;
        lk::Node* n = node_under_new_press();
        // Only the panel's own pieces and the view's skip button: the side menu's buttons carry the
        // pieces' record too, and are theirs to answer.
        if (!n || (!n->is_descendant_of(node()) && !named(n, "skip"))) return nullptr;
        end_wrong_cue();
        static_cast<Kind&>(*this).current_target = n;
        return n;
    }
    // The disable hook's common part: the skip button hides; true while a container view is open
    // over the panel, when the panel keeps its state.
    bool keeps_state_on_hide_standard() {
        show_skip(false);
        return Global::inner_open;
    }

private:
    struct Held {
        Step step;
        std::uint64_t board;  // 0: any
    };
    void step_due(Step step, std::uint64_t board) {
        if (board != 0 && board != board_) return;
        if (!is_active_and_enabled()) {
            held_.push_back({step, board});
            return;
        }
        if (board == 0) --verdicts_pending_;
        (static_cast<Kind&>(*this).*step)();
    }

    WrongCue cue_;
    bool skip_solved_ = false;
    std::uint64_t board_ = 1;  // 0 marks a verdict step
    int verdicts_pending_ = 0;
    std::vector<Held> held_;
};

}  // namespace puzzles
