#pragma once
// Replay scripts: one step a line, '#' starts a comment.
//   wait 1.5 | tap PATH | tap-quick PATH | press PATH | release PATH | drag item:7 PATH
//   tap-at 800 360 | key back | key left|right|up|down|tab|shift-tab|enter|h | key-down NAME
//   key-up NAME | fingers N | expect FIELD=VALUE | expect active PATH=true|false | screenshot FILE
// The game registers resolvers that answer `expect FIELD=...` and that find an item's icon for `drag`.
//
// Exit codes of a run: 0 every step ran and every expect held; 2 the script is malformed or names a
// field no resolver knows; 3 a step found the game other than the script expects (a failed expect, a
// target node missing, hidden or without a collider).
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/probes.h"
#include "platform/math/vec.h"

namespace lk {

class World;
class Node;

// --- scripts

enum class ReplayOp {
    wait,
    tap,
    tap_quick,  // press and release in one frame
    press,
    release,
    drag,
    tap_at,
    key_back,
    key,       // a key pressed and let go
    key_down,  // a key held from here
    key_up,
    fingers,  // fingers on the touch screen from here
    expect_field,
    expect_active,
    screenshot
};

struct ReplayStep {
    ReplayOp op = ReplayOp::wait;
    int line = 0;         // 1-based line in the script
    std::string text;     // the line as written, without its comment
    float seconds = 0;    // wait
    std::string path;     // tap, tap-quick, press, release, drag target, expect active, screenshot file
    int item = 0;         // drag; the key (lk::Key) of key steps; the finger count
    Vec2 design_point{};  // tap-at, in design pixels
    std::string field;    // expect
    std::string value;    // expect: the expected text ("true"/"false" for expect active)
};

struct ReplayError {
    int line = 0;
    std::string reason;
    std::string text() const;  // "line N: reason"
};

struct ReplayScript {
    std::string name;  // file name, for messages
    std::vector<ReplayStep> steps;
};

// Parses a whole script; on a bad line returns false and names the line and what is wrong with it.
bool parse_replay(std::string_view text, ReplayScript& out, ReplayError& error);
// The shipped walkthrough is 15 KB; a script of megabytes is no script.
constexpr std::size_t kReplayMaxBytes = std::size_t{4} << 20;
bool load_replay_file(const std::string& path, ReplayScript& out, ReplayError& error);

// --- running

// What the runner drives: the live world, one frame of the fixed virtual step, and a picture.
class ReplayTarget {
public:
    virtual ~ReplayTarget() = default;
    virtual World& world() = 0;
    // Runs exactly one frame of frame_seconds() (deliveries first, then the world's frame).
    virtual void step_frame() = 0;
    virtual float frame_seconds() const { return 1.0f / 60.0f; }
    // Writes a PNG of the current frame; false with `error` set when no drawing is available.
    virtual bool screenshot(const std::string& path, std::string& error) = 0;
};

struct ReplayResult {
    int exit_code = 0;
    int line = 0;         // the step that stopped the run (0 when it ran to its end)
    std::string message;  // "line N: expected X, got Y", or what went wrong
    int frames = 0;       // frames run
    bool ok() const { return exit_code == 0; }
};

// Called after each `expect` step that held, before the next step runs.
using ExpectReached = std::function<void(const ReplayStep& step)>;
ReplayResult run_replay(const ReplayScript& script, ReplayTarget& target, const ExpectReached& reached = {});

// Frames of `step` seconds that cover `seconds` (at least one for a positive time).
int frames_for(double seconds, float step);

}  // namespace lk
