#pragma once
// The player's aids on one node of the scene ("Aids"): hint markers on every place that takes a tap
// now while H is held (or two fingers rest on a touch screen), and keyboard play: the arrow keys
// turn, Tab moves a visible focus, Enter taps what has it, and an item picked from the bar with
// Enter is used on the next target Enter is pressed on. The aids tap through the same pointer
// input a player uses, and never write the save file themselves.
//
// Children the scene gives the node: "marker" (the template of a hint marker), "focus" (the focus
// ring) and "held" (the ring around the picked item); the rings have the four corners "tl", "tr",
// "bl", "br". The setting "aids.hint_markers": "off" turns the markers off.
#include <string>
#include <vector>

#include "aids/tap_targets.h"
#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/math/vec.h"

namespace aids {

class PlayerAids : public lk::Component {
public:
    float hold_seconds = 0.5f;  // how long two fingers rest before the markers show
    float pulse_seconds = 1.2f;

    static void reflect(lk::Reflector<PlayerAids>& r);
    void on_tick(float dt) override;
    void on_disable() override;

    // For probes: the nodes marked now, the focused node and the picked item.
    std::vector<lk::Node*> marked() const;
    lk::Node* focused() const { return focus_.get(); }
    int held_item() const { return held_; }
    bool markers_enabled() const;

private:
    // A tap or a drag played through the pointer input, one event a frame.
    struct Step {
        int kind;  // 0 move, 1 down, 2 up
        lk::Vec2 world;
    };
    void keys(const std::vector<TapTarget>& targets);
    void move_focus(const std::vector<TapTarget>& targets, int by);
    void enter(const std::vector<TapTarget>& targets);
    void tap(lk::Vec2 world);
    void drag(lk::Vec2 from, lk::Vec2 to);
    void play_steps();
    bool hint_wanted();
    void show_markers(const std::vector<TapTarget>& targets, bool on);
    void place_ring(lk::Node* ring, const TapTarget* t);
    const TapTarget* find(const std::vector<TapTarget>& targets, const lk::Node* n) const;
    lk::Node* held_icon() const;
    int dragged_item() const;

    std::vector<Step> steps_;
    std::vector<lk::Ref<lk::Node>> markers_;  // copies of "marker", reused
    std::vector<lk::Ref<lk::Node>> marked_;   // the node each shown marker stands on
    lk::Ref<lk::Node> focus_;
    TapTarget focus_box_;  // where the focus was last seen taking taps
    int held_ = 0;
    double fingers_since_ = -1;  // when two fingers came down; -1 while fewer rest
};

void register_aids_components();

}  // namespace aids
