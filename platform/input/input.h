#pragma once
// Pointer and key input. Backends push raw events in window pixels; begin_frame() routes them:
// a press goes to the collider under the pointer that takes it first (see Physics::collider_at),
// drags and the release go to the collider that took the press, a click is a release over that same
// collider, and enter/exit follow the hover.
#include <array>
#include <cstddef>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/vec.h"

namespace lk {

class World;
class BoxCollider;
class Node;

// Keys the game reads besides the back key. Backends map their own key codes to these.
enum class Key { left, right, up, down, tab, back_tab, enter, hint, count };

class Input {
public:
    explicit Input(World& w) : world_(w) {}

    // --- from the backend (any time; routed at the next frame)
    // An empty size (a minimised window) is ignored: it would map every pointer to no point at all.
    void set_window_size(Vec2 pixels) {
        if (pixels.x > 0 && pixels.y > 0) window_ = pixels;
    }
    Vec2 window_size() const { return window_; }
    void pointer_down(Vec2 window_px, int button = 0);
    void pointer_up(Vec2 window_px, int button = 0);
    void pointer_move(Vec2 window_px);
    void back_key();
    void key_down(Key k);
    void key_up(Key k);
    // Fingers on a touch screen now (0 with a mouse); multi-touch gestures read it.
    void set_touch_count(int fingers);

    // --- read by the game
    bool primary_down_this_frame() const { return primary_down_frame_; }
    bool primary_up_this_frame() const { return primary_up_frame_; }
    bool primary_held() const { return held_; }
    bool back_down_this_frame() const { return back_frame_; }
    bool key_pressed_this_frame(Key k) const { return pressed_keys_[index(k)]; }
    bool key_held(Key k) const { return held_keys_[index(k)]; }
    int touch_count() const { return touches_; }
    Vec2 pointer_window() const { return pointer_; }
    Vec2 pointer_world() const;
    Vec2 to_world(Vec2 window_px) const;
    Vec2 to_window(Vec2 world) const;
    // The node whose collider took the current press (null when none).
    Node* pressed_node() const;
    // The node whose collider took a press that went down this frame, released since or not. Null
    // once that collider is hidden or switched off: the press was spent on closing or leaving its
    // screen, and whatever lies under the finger in the next screen must not take it too.
    Node* node_pressed_this_frame() const;

    // --- from the world
    void begin_frame();

private:
    enum class Kind { down, up, move, back, key_down, key_up, touches };
    struct Event {
        Kind kind;
        Vec2 px;
        int button;  // the key or the finger count for those kinds
    };
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    void route(const Event& e);
    void update_hover(Vec2 px);

    World& world_;
    Vec2 window_{1600, 720};
    Vec2 pointer_{800, 360};
    std::vector<Event> queue_;
    Ref<BoxCollider> pressed_;
    Ref<BoxCollider> pressed_this_frame_;
    Ref<BoxCollider> hover_;
    bool held_ = false;
    bool primary_down_frame_ = false;
    bool primary_up_frame_ = false;
    bool back_frame_ = false;
    std::array<bool, static_cast<std::size_t>(Key::count)> pressed_keys_{};
    std::array<bool, static_cast<std::size_t>(Key::count)> held_keys_{};
    int touches_ = 0;
};

}  // namespace lk
