/*
 * Gives game code its control over tweens and sequences through weak pointers. Calls that change
 * playback pass through controllable, which turns away items nested in a sequence, while the
 * setters and most queries use live and so still work on nested ones. Building a sequence hands a
 * leaf over from the engine to the sequence by setting its nested flag, and stays possible until
 * the sequence has begun to play.
 */
#include "platform/tween/tween.h"

#include <string>

#include "platform/log/log.h"

namespace lk {

using tween_detail::Item;
using tween_detail::Leaf;
using tween_detail::Seq;

// ---------------------------------------------------------------- TweenHandle

Item* TweenHandle::live() const {
    // The lock ends with this function, so the raw pointer is valid only while something else owns
    // the item: the engine's list, a sequence entry or a caller's own lock.
    auto p = item_.lock();
    return p && p->alive ? p.get() : nullptr;
}

Item* TweenHandle::controllable(const char* what) const {
    Item* it = live();
    if (it && it->nested) {
        log::warning(std::string("tween: ") + what +
                     " of a tween inside a sequence is ignored; control the sequence");
        return nullptr;
    }
    return it;
}

void TweenHandle::kill(bool complete) {
    // Keep the item alive through its own callback even if the engine drops it meanwhile.
    auto hold = item_.lock();
    if (Item* it = controllable("kill")) it->kill(complete);
}

void TweenHandle::restart() {
    auto hold = item_.lock();
    if (Item* it = controllable("restart")) {
        // Clears elapsed and complete, so a finished item is picked up by the engine again and its
        // delay runs once more.
        it->reset();
        it->paused = false;
    }
}

void TweenHandle::rewind() {
    auto hold = item_.lock();
    if (Item* it = controllable("rewind")) {
        it->reset();
        it->paused = true;
    }
}

void TweenHandle::pause() {
    if (Item* it = controllable("pause")) it->paused = true;
}

void TweenHandle::play() {
    if (Item* it = controllable("play")) it->paused = false;
}

bool TweenHandle::is_active() const {
    return live() != nullptr;
}

bool TweenHandle::is_playing() const {
    Item* it = live();
    return it && !it->paused && !it->complete;
}

bool TweenHandle::is_complete() const {
    Item* it = live();
    return it && it->complete;
}

float TweenHandle::elapsed() const {
    Item* it = live();
    return it ? static_cast<float>(it->elapsed) : 0.0f;
}

float TweenHandle::duration() const {
    // Uses the lock alone, so a killed item still reports its length while something owns it. For
    // a sequence this may lay out the timeline.
    auto p = item_.lock();
    return p ? static_cast<float>(p->loop_duration()) : 0.0f;
}

void TweenHandle::set_delay(float s) {
    if (Item* it = live()) it->delay = std::max(0.0f, s);
}

void TweenHandle::set_on_complete(std::function<void()> fn) {
    if (Item* it = live()) it->on_complete = std::move(fn);
}

void TweenHandle::set_keep_alive(bool on) {
    if (Item* it = live()) it->keep_alive = on;
}

void TweenHandle::set_loops(int count, LoopType type) {
    if (Item* it = live()) {
        // Any negative count means endless and 0 counts as 1: loops(-5) never ends, loops(0) plays
        // once.
        it->loops = count < 0 ? -1 : std::max(count, 1);
        it->loop_type = type;
    }
}

// ---------------------------------------------------------------- Tween

std::shared_ptr<Leaf> Tween::leaf() const {
    auto p = item_.lock();
    return p && p->alive ? std::static_pointer_cast<Leaf>(p) : nullptr;
}

Tween& Tween::ease(Ease e) {
    if (auto l = leaf()) l->ease = e;
    return *this;
}

Tween& Tween::ease(std::string_view name) {
    return ease(ease_from_name(name));
}

// ---------------------------------------------------------------- Sequence

Seq* Sequence::editable_seq() const {
    Item* it = live();
    if (!it) return nullptr;
    auto* s = static_cast<Seq*>(it);
    // A sequence still waiting in its delay has not begun, so it can be extended until the delay
    // is over.
    if (!s->editable()) {
        log::warning("tween: a sequence cannot be changed once it has started playing");
        return nullptr;
    }
    return s;
}

Sequence& Sequence::add(Seq::Place place, const Tween& t, double at) {
    Seq* s = editable_seq();
    auto l = t.leaf();
    if (!s) return *this;
    if (!l) {
        log::warning("tween: a finished or killed tween cannot go into a sequence");
        return *this;
    }
    // Time spent in the tween's own delay counts as started too, since elapsed grows from the
    // first step.
    if (l->nested || l->elapsed > 0 || l->complete) {
        log::warning("tween: only a tween that has not started playing can go into a sequence");
        return *this;
    }
    // From here the engine skips the leaf and later erases it from its list; the entry's shared
    // pointer then keeps it alive.
    l->nested = true;
    s->add({place, std::move(l), {}, at});
    return *this;
}

Sequence& Sequence::append(const Tween& t) {
    return add(Seq::Place::append, t, 0);
}
Sequence& Sequence::join(const Tween& t) {
    return add(Seq::Place::join, t, 0);
}
Sequence& Sequence::insert(float at, const Tween& t) {
    return add(Seq::Place::insert, t, at);
}

Sequence& Sequence::append_interval(float seconds) {
    if (Seq* s = editable_seq()) s->add({Seq::Place::interval, nullptr, {}, seconds});
    return *this;
}

Sequence& Sequence::append_callback(std::function<void()> fn) {
    if (Seq* s = editable_seq()) s->add({Seq::Place::callback, nullptr, std::move(fn), 0});
    return *this;
}

}  // namespace lk
