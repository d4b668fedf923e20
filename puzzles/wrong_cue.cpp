/*
 * Plays the wrong sound and shakes the given nodes, keeping each one's rest position beside its
 * tween so that end can restore it.
 */
#include "puzzles/wrong_cue.h"

#include "core/global.h"
#include "platform/core/world.h"
#include "platform/tween/tweens.h"

namespace puzzles {

namespace {
// Short enough to be over before the next press, wide enough to see on a phone.
constexpr float kShakeSeconds = 0.35f;
constexpr lk::Vec3 kShakeStrength{12, 4, 0};
constexpr int kShakeSwings = 6;
}  // namespace

void WrongCue::play(::Global& global, const std::vector<lk::Node*>& what) {
    // Must come first: a node still shaking would otherwise have its displaced position recorded
    // as its rest.
    end();
    global.Play_Sound("wrong_clk_snd");
    for (lk::Node* n : what) {
        if (!n || !n->world()) continue;
        Shaken s{n, n->local_position(), {}};
        s.shake = n->world()->tweens().shake(*n, kShakeSeconds, kShakeStrength, kShakeSwings, 30, true);
        shaken_.push_back(std::move(s));
    }
}

void WrongCue::end() {
    for (Shaken& s : shaken_) {
        // A finished shake is skipped, since its node may have been moved elsewhere since.
        if (!s.shake.is_active()) continue;
        s.shake.kill();
        if (lk::Node* n = s.node.get()) n->set_local_position(s.rest);
    }
    shaken_.clear();
}

bool WrongCue::running() const {
    for (const Shaken& s : shaken_)
        if (s.shake.is_active()) return true;
    return false;
}

}  // namespace puzzles
