#pragma once
// An item's icon in an inventory slot (named with the item number): dragged onto a target tagged
// "Finish" and released, it is resolved against the target's HitScript. A press on a container
// item's icon opens that container's inner view instead.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/math/vec.h"

class Global;
class HitScript;

class Inventory_Script : public lk::Component {
public:
    lk::Vec3 screenPoint{0, 0, 0};
    lk::Vec3 offset{0, 0, 0};
    bool hitted = false;
    lk::Ref<lk::Node> hit_node;
    lk::Ref<lk::Node> board;
    bool hit = false;
    bool hit_complete = false;
    std::int32_t drag_val = 0;
    bool dragging = false;
    static inline lk::Ref<::Global> Global;
    static inline float char_scale = 0;
    static inline bool game_end = false;
    static inline lk::Ref<::HitScript> HitScript;
    lk::Vec2 colider_size{0, 0};
    bool repeat_hit = false;

    // Where an icon waits out of sight once it has been used for good without leaving the bar.
    static constexpr lk::Vec3 out_of_sight{5000, 5000, 1000};

    static void reflect(lk::Reflector<Inventory_Script>& r);
    void on_start() override;
    void on_tick(float dt) override;
    void on_pointer_down(const lk::PointerEvent& e) override;
    void on_pointer_drag(const lk::PointerEvent& e) override;
    void on_pointer_up(const lk::PointerEvent& e) override;
    void on_trigger_enter(lk::BoxCollider& other) override;
    void on_trigger_exit(lk::BoxCollider& other) override;

    void repeat_inv_fun();
    void game_complete_fun();
    void congrts_page();

    // The game of this run has been completed. A new game clears the hit flags, and with them this
    // state, so items used after a restart of play leave the bar as usual.
    static bool game_ended();
    // A drop of `item` on the target node (tagged "Finish") would be taken: the release's own tests.
    static bool drop_fits(const lk::Node& target, int item);
    // Forgets the ended game (fresh process state).
    static void reset_class_state();

private:
    bool open_container(int item);
    void follow(lk::Vec2 pointer_world);
    // While dragged, the icon's collider shrinks to a drop probe of the bar's own icon size, under
    // the pointer: the drop goes by where the finger is, not by the larger box it is pressed by, nor
    // by the picture raised above a finger. The release puts the box back.
    void begin_probe(float lift);
    void end_probe();
    void resolve_single(int item);
    void resolve_multi(lk::Node& grand, int item);
    void resolve_key(int item);
    // Plays "panel"'s animation or shows "object" for a completed board, as its settings ask.
    void finish_board(::HitScript& hs, float delay_without_anim);
    lk::Node* canvas();

    // The hit flag that the completion of the last target set; cleared flags mean a new game.
    static inline int end_flag_ = -1;
    bool probing_ = false;
    lk::Vec2 rest_size_{}, rest_offset_{};
};

// The completion page (the root's child "AndroidComplete"), set up when it is first shown. The ending
// and the score come first; the more-games panel opens a few seconds later, when it has a game to
// offer, and closing it shows the page again. The page's buttons reopen the panel and go back to the
// title page.
class AndroidComplete : public lk::Component {
public:
    static inline lk::Ref<::Global> Global;
    static void reset_class_state() { Global = nullptr; }
    static constexpr float kMoreGamesDelay = 4;
    static void reflect(lk::Reflector<AndroidComplete>& r);
    void on_start() override;
    // Opens the more-games panel over the page (its button, and once after kMoreGamesDelay).
    void more_games_fun();
    // Starts the game again at its title page, as a new run would.
    void title_fun();
};
