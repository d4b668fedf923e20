#pragma once
// Handles to running tweens and sequences. A handle never dangles: once its tween has finished (and
// was not kept alive) or was killed, every call on it does nothing and the queries say so.
//   world.tweens().scale(node, {0.9f, 0.9f, 1}, 0.1f).ease(Ease::OutBack).on_complete([&] { ... });
#include <functional>
#include <memory>
#include <string_view>

#include "platform/tween/ease.h"
#include "platform/tween/tween_item.h"

namespace lk {

class Tweens;
class Sequence;

class TweenHandle {
public:
    // Stops for good; with `complete`, first jumps to the end state and runs the completion callback.
    void kill(bool complete = false);
    // Plays again from the start (start values as first captured). Works after finishing when kept alive.
    void restart();
    // Back to the start state, paused.
    void rewind();
    void pause();
    void play();

    bool is_active() const;   // still in the engine: not killed, not removed after finishing
    bool is_playing() const;  // active, not paused, not finished
    bool is_complete() const;
    // Seconds since play began, delay included.
    float elapsed() const;
    // Seconds of one loop, delay excluded.
    float duration() const;

protected:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<tween_detail::Item> item) : item_(std::move(item)) {}
    // The item while it is in the engine; null otherwise.
    tween_detail::Item* live() const;
    // Control of tweens inside a sequence belongs to the sequence.
    tween_detail::Item* controllable(const char* what) const;
    void set_delay(float s);
    void set_on_complete(std::function<void()> fn);
    void set_keep_alive(bool on);
    void set_loops(int count, LoopType type);

    std::weak_ptr<tween_detail::Item> item_;
};

class Tween : public TweenHandle {
public:
    Tween() = default;

    Tween& ease(Ease e);
    // Unknown names log a warning and use the default ease.
    Tween& ease(std::string_view name);
    Tween& delay(float seconds) { return set_delay(seconds), *this; }
    Tween& on_complete(std::function<void()> fn) { return set_on_complete(std::move(fn)), *this; }
    // Stays in the engine after finishing, so it can be restarted or rewound.
    Tween& keep_alive(bool on = true) { return set_keep_alive(on), *this; }
    // count -1: without end. Yoyo plays every second loop backward.
    Tween& loops(int count, LoopType type = LoopType::restart) { return set_loops(count, type), *this; }

private:
    friend class Tweens;
    friend class Sequence;
    explicit Tween(std::shared_ptr<tween_detail::Leaf> leaf) : TweenHandle(std::move(leaf)) {}
    std::shared_ptr<tween_detail::Leaf> leaf() const;
};

// A timeline of tweens, pauses and callbacks. It can be built only before it starts playing (the
// frame after it was made); a tween goes into it only before that tween has started playing.
class Sequence : public TweenHandle {
public:
    Sequence() = default;

    // After everything added so far.
    Sequence& append(const Tween& t);
    // At the same time as the last appended tween.
    Sequence& join(const Tween& t);
    // At `at` seconds from the start of the sequence.
    Sequence& insert(float at, const Tween& t);
    Sequence& append_interval(float seconds);
    Sequence& append_callback(std::function<void()> fn);

    Sequence& delay(float seconds) { return set_delay(seconds), *this; }
    Sequence& on_complete(std::function<void()> fn) { return set_on_complete(std::move(fn)), *this; }
    Sequence& keep_alive(bool on = true) { return set_keep_alive(on), *this; }
    Sequence& loops(int count, LoopType type = LoopType::restart) { return set_loops(count, type), *this; }

private:
    friend class Tweens;
    explicit Sequence(std::shared_ptr<tween_detail::Seq> seq) : TweenHandle(std::move(seq)) {}
    tween_detail::Seq* editable_seq() const;
    Sequence& add(tween_detail::Seq::Place place, const Tween& t, double at);
};

}  // namespace lk
