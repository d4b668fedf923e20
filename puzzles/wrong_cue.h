#pragma once
// The answer every panel gives a wrong entry or a refused move: the game's wrong sound and a short
// shake of what was wrong. Each shaken node comes back exactly where it rested, when the shake ends
// or when it is cut short (a new press, a reset), so no answer ever leaves a piece out of place.
#include <vector>

#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/math/vec.h"
#include "platform/tween/tween.h"

class Global;

namespace puzzles {

// A lock read as a whole (symbols, dials, a grid, two hands) is judged wrong only once every part of
// it is set and the player has left it this long: presses on the way to the answer draw no cue.
inline constexpr float kSettleSeconds = 1.0f;

class WrongCue {
public:
    void play(::Global& global, const std::vector<lk::Node*>& what);
    // Every node still shaking back to its rest, at once.
    void end();
    bool running() const;

private:
    struct Shaken {
        lk::Ref<lk::Node> node;
        lk::Vec3 rest;
        lk::Tween shake;
    };
    std::vector<Shaken> shaken_;
};

}  // namespace puzzles
