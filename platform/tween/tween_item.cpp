/*
 * Turns elapsed time into shown state for tweens and sequences. play_to works out the loop number
 * and the time inside that loop, then calls render: a leaf writes a value to its target, a
 * sequence plays its children to their own local times. play_to only reports that the end was
 * reached; its callers set complete and run on_complete. Start values are captured once, when play
 * first passes the delay, so a restart returns to the same ones.
 */
#include "platform/tween/tween_item.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace lk::tween_detail {

namespace {

// Frame times are float sums; ends and starts within this much count as reached.
constexpr double kEps = 1e-5;

void fire(const std::function<void()>& fn) {
    // A copy: the callback may replace or destroy the original.
    if (auto copy = fn) copy();
}

// Brings the difference into the range above -180 up to 180. From 350 to 10 fmod gives -340,
// corrected to 20, so the turn goes forward through 360. Exactly half a turn always goes the
// positive way.
float short_delta(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

}  // namespace

// ---------------------------------------------------------------- Item

double Item::span() {
    double dur = loop_duration();
    // The delay counts once, not per loop: delay 0.5 with three loops of 2 seconds gives 6.5.
    return delay + dur * (endless() ? 1 : std::max(loops, 1));
}

bool Item::play_to(double e) {
    elapsed = e;
    if (e < delay - kEps) {
        // begun_ stays set, so passing the delay again does not capture a new start value.
        if (begun_) rewind_state();  // a sequence playing backward passed this tween's start
        loop_index_ = 0;
        return false;
    }
    if (!begun_) {
        begun_ = true;
        begin();
    }
    const bool yoyo = loop_type == LoopType::yoyo;
    const double dur = loop_duration();
    const long long count = std::max(loops, 1);
    if (dur <= 0) {
        // Instant: the end state at once (an endless instant tween would never end, so it plays once).
        bool back = yoyo && !endless() && (count - 1) % 2 == 1;
        // With no length to measure against, the flag alone picks the end: two yoyo loops finish
        // back at the start value.
        render(0, back);
        return true;
    }
    const double d = std::max(0.0, e - delay);
    // With delay 1, loops of 2 seconds and e = 4.5, d is 3.5, idx 1 and local 1.5; on a yoyo that
    // loop runs backward and shows 0.5.
    long long idx = static_cast<long long>(std::floor(d / dur));
    double local = d - static_cast<double>(idx) * dur;
    bool done = false;
    // Pins the last loop at its full length. Without this, three loops of 2 seconds at d = 6 would
    // give idx 3 and local 0, the start of a fourth loop.
    if (!endless() && d >= static_cast<double>(count) * dur - kEps) {
        idx = count - 1;
        local = dur;
        done = true;
    }
    if (idx > loop_index_) {
        // Close the loop that was playing so its last callbacks run; loops skipped whole by one long
        // frame are not replayed.
        bool back = yoyo && loop_index_ % 2 == 1;
        render(back ? 0 : dur, back);
        // Closing the loop can run a sequence's callbacks, and one of them may have killed this
        // item.
        if (!alive) return false;
        loop_index_ = idx;
        loop_started(loop_type == LoopType::restart);
    } else if (idx < loop_index_) {
        loop_index_ = idx;
    }
    bool back = yoyo && idx % 2 == 1;
    render(back ? dur - local : local, back);
    return done;
}

void Item::reset() {
    elapsed = 0;
    loop_index_ = 0;
    complete = false;
    rewind_state();
}

void Item::finish() {
    if (!endless()) {
        play_to(span());
        return;
    }
    // An endless item may be killed during its delay, before any start value was captured.
    if (!begun_) {
        begun_ = true;
        begin();
    }
    double dur = loop_duration();
    bool back = loop_type == LoopType::yoyo && loop_index_ % 2 == 1;
    render(back ? 0 : dur, back);
}

void Item::kill(bool complete_it) {
    if (!alive) return;
    if (complete_it && !complete) {
        finish();
        // Child callbacks run by finish may have killed this item already.
        if (alive) {
            // Set before the callback, so a kill with completion from inside it does not run it a
            // second time.
            complete = true;
            fire(on_complete);
        }
    }
    // Drops the item even if the callback restarted it or keep_alive is set.
    drop();
}

// ---------------------------------------------------------------- Leaf

Leaf::Leaf(Ref<Object> target, Ref<Node> node, float duration, Reader read, Writer write, Vec3 to)
    : target_(std::move(target)),
      node_(std::move(node)),
      duration_(std::max(0.0f, duration)),
      read_(std::move(read)),
      write_(std::move(write)),
      to_(to),
      to_given_(to) {}

bool Leaf::targets(const Object* target, const Node* node) const {
    if (!target_) return false;  // the engine drops tweens of dead targets on its own
    Node* n = node_.get();
    // Matching the node as well lets a kill on a node reach tweens of its components.
    if (target) return target_.get() == target || n == target;
    return n && (n == node || n->is_descendant_of(*node));
}

void Leaf::begin() {
    if (!target_ || !read_(from_)) return;
    if (angles) {
        // Going from 350 to 10 makes to_ 370, so the values pass through 360; value_at then ends
        // on to_given_, exactly 10.
        to_ = {from_.x + short_delta(from_.x, to_given_.x), from_.y + short_delta(from_.y, to_given_.y),
               from_.z + short_delta(from_.z, to_given_.z)};
    }
    if (on_begin) on_begin(from_);
}

Vec3 Leaf::value_at(float p) const {
    if (!shake_path.empty()) {
        if (p >= 1) return from_;
        float e = evaluate(ease, p);
        // Scales progress to path segments: with 21 points, e = 0.52 gives 10.4, a blend of points
        // 10 and 11 at 0.4. The cap on i keeps i + 1 inside the path when e reaches 1.
        float pos = e * static_cast<float>(shake_path.size() - 1);
        auto i = std::min(static_cast<std::size_t>(pos), shake_path.size() - 2);
        return from_ + lerp(shake_path[i], shake_path[i + 1], pos - static_cast<float>(i));
    }
    if (p >= 1) return to_given_;
    if (p <= 0) return from_;
    return lerp(from_, to_, evaluate(ease, p));
}

void Leaf::render(double local, bool backward) {
    if (!target_) return;
    float p = duration_ > 0 ? static_cast<float>(local / duration_) : (backward ? 0.0f : 1.0f);
    write_(value_at(std::clamp(p, 0.0f, 1.0f)));
}

void Leaf::rewind_state() {
    // Before begin, from_ is still zero and must not be written to the target.
    if (begun_ && target_) write_(from_);
}

// ---------------------------------------------------------------- Seq

void Seq::add(Entry e) {
    entries_.push_back(std::move(e));
    laid_out_ = false;
}

void Seq::layout() {
    // Child spans are read here, so a child's delay or loops changed after layout do not move the
    // other entries until something is added.
    if (laid_out_) return;
    laid_out_ = true;
    // end is where everything so far is over, last_start where the last append began. Append 1 s,
    // join 2 s, append 1 s gives starts 0, 0 and 2 and a duration of 3.
    double end = 0, last_start = 0;
    for (auto& e : entries_) {
        // A sequence has to end, so a tween without end plays one loop in it.
        if (e.tween && e.tween->endless()) e.tween->loops = 1;
        double span = e.tween ? e.tween->span() : 0;
        switch (e.place) {
            case Place::append:
                e.start = end;
                last_start = end;
                end += span;
                break;
            case Place::join:
                e.start = last_start;
                end = std::max(end, e.start + span);
                break;
            case Place::insert:
                e.start = std::max(0.0, e.at);
                end = std::max(end, e.start + span);
                break;
            case Place::interval:
                // last_start is left alone, so a join after an interval still lines up with the
                // last appended tween.
                e.start = end;
                end += std::max(0.0, e.at);
                break;
            case Place::callback:
                e.start = end;
                break;
        }
    }
    duration_ = end;
    order_.resize(entries_.size());
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    // Stable: things at the same time run in the order they were added.
    std::stable_sort(order_.begin(), order_.end(),
                     [&](std::size_t a, std::size_t b) { return entries_[a].start < entries_[b].start; });
}

double Seq::loop_duration() {
    layout();
    return duration_;
}

bool Seq::targets(const Object* target, const Node* node) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.tween && e.tween->targets(target, node); });
}

void Seq::drop() {
    alive = false;
    for (auto& e : entries_)
        if (e.tween) e.tween->alive = false;
}

void Seq::render(double t, bool backward) {
    layout();
    if (!backward) {
        for (std::size_t i : order_) {
            Entry& e = entries_[i];
            if (e.start > t + kEps) break;
            if (e.tween) {
                Leaf& c = *e.tween;
                // Keeps a finished child's callback from running again in this loop, and keeps it
                // from writing over a later tween of the same property.
                if (c.complete) continue;
                double span = c.span();
                double local = std::clamp(t - e.start, 0.0, span);
                bool done = c.play_to(local) || local >= span - kEps;
                if (done) {
                    c.complete = true;
                    if (!c.target_gone()) fire(c.on_complete);
                }
            } else if (e.place == Place::callback && !e.fired) {
                e.fired = true;
                fire(e.fn);
            }
            // The callback just run may have killed the sequence, so the remaining entries must
            // not play.
            if (!alive) return;
        }
        return;
    }
    // Backward: later tweens first, so the earliest one active at t decides the shown state.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        Entry& e = entries_[*it];
        // Callbacks do not fire on the way back.
        if (!e.tween) continue;
        Leaf& c = *e.tween;
        double span = c.span();
        if (t >= e.start + span) continue;  // still at its end
        // A child starting at 2 gets local 0 when t is 1.5: it is put back at its start once, and
        // the next backward step skips it.
        double local = std::max(0.0, t - e.start);
        if (local <= 0 && c.elapsed <= 0) continue;  // already back at its start
        c.play_to(local);
    }
}

void Seq::loop_started(bool restart) {
    // A yoyo keeps its children where they are and only clears the marks below, so they can play
    // and fire again.
    if (restart) rewind_state();
    for (auto& e : entries_) {
        e.fired = false;
        if (e.tween) e.tween->complete = false;
    }
}

void Seq::rewind_state() {
    layout();
    // Last to first, so the earliest tween of a shared property writes last: after 0 to 5 and then
    // 5 to 9, it writes 5 and then 0.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        Entry& e = entries_[*it];
        e.fired = false;
        if (e.tween) e.tween->reset();
    }
}

}  // namespace lk::tween_detail
