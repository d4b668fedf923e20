#pragma once
// Internal: the playing state shared by tweens and sequences. Game code uses the handles in tween.h.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/math/vec.h"
#include "platform/tween/ease.h"

namespace lk {

enum class LoopType { restart, yoyo };
enum class Space { local, world };

namespace tween_detail {

class Item {
public:
    Item() = default;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
    virtual ~Item() = default;

    // --- set-up
    float delay = 0;
    int loops = 1;  // -1: without end
    LoopType loop_type = LoopType::restart;
    bool keep_alive = false;
    std::function<void()> on_complete;

    // --- state
    bool alive = true;  // still in the engine (not killed, not removed after finishing)
    bool complete = false;
    bool paused = false;
    bool nested = false;  // driven by a sequence, not by the engine
    double elapsed = 0;   // seconds since play began, delay included

    // Seconds of one loop.
    virtual double loop_duration() = 0;
    // Time from start to finish; loops without end count once when nested.
    double span();
    bool endless() const { return loops < 0; }

    // Plays to `e` seconds after the start (delay included); fires child callbacks but not on_complete.
    // Returns true when this call reached the end.
    bool play_to(double e);
    // Moves back to the state before the first loop, for restart and rewind.
    void reset();
    // Jumps to the end of the last loop (of the current loop when endless).
    void finish();
    // Stops for good; with `complete`, first jumps to the end and runs the completion callback.
    void kill(bool complete);
    // Leaves the engine (and, for a sequence, takes its tweens along).
    virtual void drop() { alive = false; }

    // Whether this item animates `target`, or anything under `node` when `node` is given.
    virtual bool targets(const Object* target, const Node* node) const = 0;
    virtual bool is_sequence() const { return false; }

protected:
    // Captures start values when play first reaches the end of the delay.
    virtual void begin() {}
    // Shows the state `local` seconds into a loop; backward on the returning half of a yoyo.
    virtual void render(double local, bool backward) = 0;
    // A new loop begins (after the first).
    virtual void loop_started(bool /*restart*/) {}
    // Back to before the start: child state and callback marks.
    virtual void rewind_state() {}

    bool begun_ = false;
    long long loop_index_ = 0;
};

// A property tween: one, two or three floats read from and written to a target.
class Leaf final : public Item {
public:
    using Reader = std::function<bool(Vec3&)>;  // false: target gone
    using Writer = std::function<void(Vec3)>;

    Leaf(Ref<Object> target, Ref<Node> node, float duration, Reader read, Writer write, Vec3 to);

    Ease ease = Ease::Unset;
    bool angles = false;           // go the short way round per angle
    std::vector<Vec3> shake_path;  // shake: offsets from the start, evenly spaced in time, ending at zero
    std::function<void(Vec3)> on_begin;  // shake: builds its path from the start value

    double loop_duration() override { return duration_; }
    bool targets(const Object* target, const Node* node) const override;
    // The target was destroyed: the tween stops without callbacks.
    bool target_gone() const { return !target_; }

protected:
    void begin() override;
    void render(double local, bool backward) override;
    void rewind_state() override;

private:
    Vec3 value_at(float p) const;

    Ref<Object> target_;
    Ref<Node> node_;
    float duration_;
    Reader read_;
    Writer write_;
    Vec3 from_{}, to_{}, to_given_{};
};

class Seq final : public Item {
public:
    enum class Place { append, join, insert, interval, callback };
    struct Entry {
        Place place;
        std::shared_ptr<Leaf> tween;  // null for intervals and callbacks
        std::function<void()> fn;
        double at = 0;     // insert: given time; interval: its length
        double start = 0;  // laid out
        bool fired = false;
    };

    double loop_duration() override;
    bool targets(const Object* target, const Node* node) const override;
    bool is_sequence() const override { return true; }
    void drop() override;
    // False once play has begun: the timeline is fixed from then on.
    bool editable() const { return !begun_; }
    void add(Entry e);

protected:
    void render(double local, bool backward) override;
    void loop_started(bool restart) override;
    void rewind_state() override;

private:
    void layout();
    std::vector<Entry> entries_;      // in the order they were added
    std::vector<std::size_t> order_;  // entries by start time
    double duration_ = 0;
    bool laid_out_ = false;
};

}  // namespace tween_detail
}  // namespace lk
