#pragma once
// The tween engine of a world: makes tweens and sequences, plays them on scaled game time (a time
// scale of 0 freezes them), and kills them by target. Reach it as world.tweens().
// Tweens start playing on the frame they are made. Targets are held weakly: a tween whose target was
// destroyed stops without a callback. Completion callbacks run inside advance(), after every tween of
// the frame has moved, in the order the tweens finished; they may start and kill tweens freely.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/math/vec.h"
#include "platform/tween/tween.h"

namespace lk {

class World;
class Node;
class Object;
class Sprite;
class Image;

class Tweens {
public:
    explicit Tweens(World& w);
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // --- node transforms; a tween captures its start value when it begins (after its delay)
    Tween move(Node& n, Vec3 to, float duration, Space space = Space::local);
    // One axis only, so tweens of different axes of one node run side by side.
    Tween move_x(Node& n, float to, float duration, Space space = Space::local);
    Tween move_y(Node& n, float to, float duration, Space space = Space::local);
    Tween move_z(Node& n, float to, float duration, Space space = Space::local);
    Tween scale(Node& n, Vec3 to, float duration);
    // Each angle turns the short way round (350 to 10 passes 0) and ends exactly at the given value.
    Tween rotate(Node& n, Vec3 euler_deg, float duration, Space space = Space::local);
    // Shakes the local position around its start and returns there. `strength` bounds the offset per
    // axis, `vibrato` is the number of oscillations, `randomness` (0..180 degrees) how far each swing
    // may turn away from straight back, `fade_out` shrinks the swings towards the end. Eased linearly
    // unless an ease is named.
    Tween shake(Node& n, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                bool fade_out = true);

    // --- visuals
    Tween fade(Sprite& s, float alpha, float duration);
    Tween fade(Image& i, float alpha, float duration);
    Tween fill(Image& i, float amount, float duration);

    // Anything else: `setter` gets the value from `from` to `to`; `owner` is the target.
    Tween value(Object& owner, float from, float to, float duration, std::function<void(float)> setter);

    Sequence sequence();

    // Kills every tween and sequence that animates `target` (a node: also its components). With
    // `complete`, each first jumps to its end and runs its completion callback. Returns how many.
    int kill(const Object& target, bool complete = false);
    // Kills, without callbacks, everything that animates `n` or anything under it.
    void kill_under(Node& n);
    bool is_tweening(const Object& target) const;
    // Tweens and sequences in the engine (kept-alive finished ones included).
    std::size_t active_count() const;

    // Called by World::frame with scaled seconds.
    void advance(float dt);
    // Drops everything, without callbacks.
    void clear();

private:
    Tween add_leaf(std::shared_ptr<tween_detail::Leaf> leaf);

    World& world_;
    std::vector<std::shared_ptr<tween_detail::Item>> items_;
    struct Finished {
        std::shared_ptr<tween_detail::Item> item;
        double at;  // seconds into the frame
    };
    std::vector<Finished> finished_;
};

}  // namespace lk
