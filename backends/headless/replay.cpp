/*
 * Reads a text script of player actions and checks, one step a line, and plays it against a
 * running game. parse_replay cuts the text into lines and parse_step turns each into a ReplayStep,
 * so a script with a bad line is refused before anything runs. run_replay then hands the steps in
 * order to a Runner, which feeds the world's input and steps the target's frames, because input
 * needs a frame to take effect. The first step that fails ends the run with an exit code, its line
 * and a reason.
 */
#include "backends/headless/replay.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/files/bounded_file.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"

namespace lk {

namespace {

// A longer wait is almost surely a typo, and would run for hours of frames.
constexpr double kMaxWaitSeconds = 24 * 60 * 60;
// A drag takes twelve frames in all: one for the press, ten for the moves and one for the release.
constexpr int kDragSteps = 10;

// Strips the carriage return as well, so scripts with Windows line ends read the same. Blanks
// inside the text stay.
std::string trim(std::string_view s) {
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    std::size_t e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

std::vector<std::string> split_words(const std::string& s) {
    std::vector<std::string> out;
    // Words between white space, as a stream reads them.
    constexpr const char* kSpace = " \t\n\v\f\r";
    for (std::size_t at = s.find_first_not_of(kSpace); at != std::string::npos;) {
        std::size_t end = s.find_first_of(kSpace, at);
        // The last word has no blank after it, so it runs to the end of the string and the loop
        // then stops.
        out.push_back(s.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? end : s.find_first_not_of(kSpace, end);
    }
    return out;
}

// The whole word must be a finite number: "1.5" passes, while "1.5s", "inf" and "1e999" are
// refused. On failure out is left alone.
bool parse_number(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parse_int(const std::string& s, int& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // The limit of 2^30 either way lies within int, so the cast below cannot lose anything even
    // where long is wider.
    if (errno != 0 || end != s.c_str() + s.size() || v < -(1L << 30) || v > (1L << 30)) return false;
    out = static_cast<int>(v);
    return true;
}

// "FIELD=VALUE" split at the first '='; the field must not be empty.
bool split_assignment(const std::string& s, std::string& field, std::string& value) {
    // Later equals signs belong to the value: "a=b=c" gives field "a" and value "b=c". An empty
    // value, as in "a=", is accepted.
    std::size_t eq = s.find('=');
    if (eq == std::string::npos) return false;
    field = trim(std::string_view(s).substr(0, eq));
    value = trim(std::string_view(s).substr(eq + 1));
    return !field.empty();
}

std::optional<Key> key_named(const std::string& name) {
    static const std::pair<const char*, Key> names[] = {
        {"left", Key::left}, {"right", Key::right},        {"up", Key::up},       {"down", Key::down},
        {"tab", Key::tab},   {"shift-tab", Key::back_tab}, {"enter", Key::enter}, {"h", Key::hint}};
    for (auto& [n, k] : names)
        if (name == n) return k;
    // "back" is not in the table either: parse_step handles it before asking here.
    return std::nullopt;
}

// Parses one line; returns "" or what is wrong with it.
std::string parse_step(const std::string& text, ReplayStep& step) {
    auto words = split_words(text);
    // A line of other blanks (a vertical tab, a form feed) survives the trim but has no words.
    if (words.empty()) return "expected a step";
    const std::string& cmd = words[0];
    // Keeps the blanks between words, which the word list loses, so a screenshot file name or an
    // expected value may contain spaces.
    std::string rest = trim(std::string_view(text).substr(text.find(cmd) + cmd.size()));
    auto want_args = [&](std::size_t n, const char* usage) -> std::string {
        // n counts the arguments only, hence one more for the command itself.
        if (words.size() != n + 1) return std::string("expected '") + usage + "'";
        return {};
    };

    if (cmd == "wait") {
        if (auto e = want_args(1, "wait SECONDS"); !e.empty()) return e;
        double s = 0;
        if (!parse_number(words[1], s) || s < 0)
            return "'" + words[1] + "' is not a non-negative number of seconds";
        if (s > kMaxWaitSeconds) return "a wait of " + words[1] + " s is longer than a day";
        step.op = ReplayOp::wait;
        step.seconds = static_cast<float>(s);
    } else if (cmd == "tap" || cmd == "tap-quick" || cmd == "press" || cmd == "release") {
        if (auto e = want_args(1, (cmd + " PATH").c_str()); !e.empty()) return e;
        step.op = cmd == "tap"         ? ReplayOp::tap
                  : cmd == "tap-quick" ? ReplayOp::tap_quick
                  : cmd == "press"     ? ReplayOp::press
                                       : ReplayOp::release;
        step.path = words[1];
    } else if (cmd == "drag") {
        if (auto e = want_args(2, "drag item:N PATH"); !e.empty()) return e;
        const std::string& item = words[1];
        // Five characters skip the "item:" prefix: "item:12" gives 12, while "item:" leaves an
        // empty string, which parse_int refuses.
        if (item.rfind("item:", 0) != 0 || !parse_int(item.substr(5), step.item) || step.item < 0)
            return "'" + item + "' is not 'item:N' with N a whole number";
        step.op = ReplayOp::drag;
        step.path = words[2];
    } else if (cmd == "tap-at") {
        if (auto e = want_args(2, "tap-at X Y"); !e.empty()) return e;
        double x = 0, y = 0;
        if (!parse_number(words[1], x) || !parse_number(words[2], y))
            return "'" + words[1] + " " + words[2] + "' are not two numbers";
        step.op = ReplayOp::tap_at;
        step.design_point = {static_cast<float>(x), static_cast<float>(y)};
    } else if (cmd == "key" || cmd == "key-down" || cmd == "key-up") {
        const char* usage =
            "expected 'key NAME' with NAME one of back, left, right, up, down, tab, shift-tab, enter, h";
        if (words.size() != 2) return usage;
        // Back goes through an input call of its own that has no release, so it cannot be held
        // down or let go.
        if (words[1] == "back") {
            if (cmd != "key") return "the back key is only pressed: 'key back'";
            step.op = ReplayOp::key_back;
            return {};
        }
        auto k = key_named(words[1]);
        if (!k) return usage;
        // The step has no key field: the key travels as a number in item, and Runner::run casts it
        // back.
        step.item = static_cast<int>(*k);
        step.op = cmd == "key" ? ReplayOp::key : cmd == "key-down" ? ReplayOp::key_down : ReplayOp::key_up;
    } else if (cmd == "fingers") {
        if (auto e = want_args(1, "fingers N"); !e.empty()) return e;
        if (!parse_int(words[1], step.item) || step.item < 0 || step.item > 10)
            return "'" + words[1] + "' is not a number of fingers from 0 to 10";
        step.op = ReplayOp::fingers;
    } else if (cmd == "expect") {
        // The node path must be a single word here. Without a separate word "active", as in
        // "expect active=1", the line is an ordinary field check.
        if (words.size() >= 2 && words[1] == "active") {
            if (words.size() != 3) return "expected 'expect active PATH=true|false'";
            if (!split_assignment(words[2], step.path, step.value) ||
                (step.value != "true" && step.value != "false"))
                return "expected 'expect active PATH=true|false'";
            step.op = ReplayOp::expect_active;
        } else {
            if (!split_assignment(rest, step.field, step.value)) return "expected 'expect FIELD=VALUE'";
            step.op = ReplayOp::expect_field;
        }
    } else if (cmd == "screenshot") {
        if (rest.empty()) return "expected 'screenshot FILE'";
        step.op = ReplayOp::screenshot;
        step.path = rest;
    } else {
        return "unknown step '" + cmd + "'";
    }
    return {};
}

// --- running

struct Stop {
    // Becomes the exit code of the run: 1 for a failed screenshot, 2 when the script needs a field
    // or resolver this program does not have, 3 when the game is not in the state the step needs.
    int code;
    std::string reason;
};

// Carries out single steps. An empty result means go on, a Stop ends the run. It keeps no node
// across a frame, since a frame may change the scene; only points already worked out are carried
// over.
class Runner {
public:
    explicit Runner(ReplayTarget& t) : t_(t) {}

    std::optional<Stop> run(const ReplayStep& s);
    // Adds up over all steps, not per step.
    int frames = 0;

private:
    World& world() { return t_.world(); }
    Input& input() { return world().input(); }
    void frame() {
        t_.step_frame();
        ++frames;
    }
    Vec2 to_window(Vec2 world_point) { return world_to_window(world_point, input().window_size()); }

    // The window point at the centre of the node's collider, or why there is none.
    std::optional<Stop> collider_point(const std::string& path, bool must_be_visible, Vec2& out);
    std::optional<Stop> press_at(Vec2 px);
    std::optional<Stop> release_at(Vec2 px);

    ReplayTarget& t_;
};

std::optional<Stop> Runner::collider_point(const std::string& path, bool must_be_visible, Vec2& out) {
    // A world that has no root yet gives the same "no node" answer as a wrong path.
    Node* n = world().has_root() ? world().root().find(path) : nullptr;
    if (!n) return Stop{3, "no node '" + path + "'"};
    if (must_be_visible && !n->active_in_hierarchy()) return Stop{3, "node '" + path + "' is hidden"};
    auto* c = n->get<BoxCollider>();
    if (!c) return Stop{3, "node '" + path + "' has no collider"};
    // A switched-off collider takes no press: tapping its centre would reach whatever lies below.
    if (must_be_visible && !c->enabled()) return Stop{3, "node '" + path + "' has its collider switched off"};
    out = to_window(c->world_center());
    return std::nullopt;
}

std::optional<Stop> Runner::press_at(Vec2 px) {
    // The pointer is moved there first, so the press does not start from where the last step left
    // it.
    input().pointer_move(px);
    input().pointer_down(px);
    frame();
    return std::nullopt;
}

std::optional<Stop> Runner::release_at(Vec2 px) {
    input().pointer_move(px);
    input().pointer_up(px);
    frame();
    return std::nullopt;
}

std::optional<Stop> Runner::run(const ReplayStep& s) {
    Vec2 px;
    switch (s.op) {
        case ReplayOp::wait: {
            // At 1/60 s a frame, "wait 0.5" steps 30 frames and "wait 0" none.
            int n = frames_for(s.seconds, t_.frame_seconds());
            for (int i = 0; i < n; ++i)
                frame();
            return std::nullopt;
        }
        case ReplayOp::tap:
            if (auto e = collider_point(s.path, true, px)) return e;
            // Press and release each step a frame, so the game sees the finger down before it goes
            // up.
            press_at(px);
            return release_at(px);
        case ReplayOp::tap_quick:
            // A quick finger or a slow phone: the press and the release reach the game in one frame.
            if (auto e = collider_point(s.path, true, px)) return e;
            input().pointer_move(px);
            input().pointer_down(px);
            input().pointer_up(px);
            frame();
            return std::nullopt;
        case ReplayOp::press:
            if (auto e = collider_point(s.path, true, px)) return e;
            return press_at(px);
        case ReplayOp::release:
            // The node may have hidden itself on the press; the release still goes where the finger is.
            if (auto e = collider_point(s.path, false, px)) return e;
            return release_at(px);
        case ReplayOp::tap_at: {
            // Script points count from the top left with y downwards; the world has its origin in
            // the middle, y upwards, and 100 design units to one of its own. So 800 360 is the
            // world's origin, and 1000 160 becomes (2, 2).
            Vec2 world_point{(s.design_point.x - 800.0f) / 100.0f, (360.0f - s.design_point.y) / 100.0f};
            px = to_window(world_point);
            press_at(px);
            return release_at(px);
        }
        case ReplayOp::drag: {
            // Asked first, so that a program without a resolver (2) is told apart from an item
            // without an icon (3).
            if (!has_item_resolver()) return Stop{2, "no item resolver is registered for 'item:N'"};
            Node* icon = resolve_item(world(), s.item);
            if (!icon) return Stop{3, "item " + std::to_string(s.item) + " has no inventory icon"};
            if (!icon->active_in_hierarchy())
                return Stop{3, "the icon of item " + std::to_string(s.item) + " is hidden"};
            auto* ic = icon->get<BoxCollider>();
            // An icon without a collider is grabbed at its own position.
            Vec2 from = to_window(ic ? ic->world_center() : icon->position().xy());
            Vec2 to;
            // Both ends are worked out before the press, since pressing may move or hide nodes. A
            // bad target thus stops the step with nothing pressed.
            if (auto e = collider_point(s.path, true, to)) return e;
            press_at(from);
            // Starts at 1 because the press already covers the start, and ends at t = 1, on the
            // target. From x 100 to x 300 the pointer goes to 120, 140 and so on up to 300.
            for (int i = 1; i <= kDragSteps; ++i) {
                float t = static_cast<float>(i) / kDragSteps;
                input().pointer_move({lerp(from.x, to.x, t), lerp(from.y, to.y, t)});
                frame();
            }
            return release_at(to);
        }
        case ReplayOp::key_back:
            input().back_key();
            frame();
            return std::nullopt;
        case ReplayOp::key:
            input().key_down(static_cast<Key>(s.item));
            // Without this frame, the key would go down and up before the game had run.
            frame();
            input().key_up(static_cast<Key>(s.item));
            frame();
            return std::nullopt;
        case ReplayOp::key_down:
        case ReplayOp::key_up:
            if (s.op == ReplayOp::key_down)
                input().key_down(static_cast<Key>(s.item));
            else
                input().key_up(static_cast<Key>(s.item));
            frame();
            return std::nullopt;
        case ReplayOp::fingers:
            // The step does not set the count back; a script does that with another "fingers"
            // line.
            input().set_touch_count(s.item);
            frame();
            return std::nullopt;
        case ReplayOp::expect_active: {
            Node* n = world().has_root() ? world().root().find(s.path) : nullptr;
            // Reads the node's own switch, so a node under a hidden parent can still be "true",
            // though a tap on it would fail. "missing" equals neither allowed value, so a missing
            // node fails both checks.
            std::string got = !n ? "missing" : n->active_self() ? "true" : "false";
            if (got != s.value) return Stop{3, "expected active " + s.path + "=" + s.value + ", got " + got};
            return std::nullopt;
        }
        case ReplayOp::expect_field: {
            auto got = resolve_expect(world(), s.field);
            if (!got) return Stop{2, "unknown field '" + s.field + "'"};
            // Compared as text: "1.0" does not match "1".
            if (*got != s.value) return Stop{3, "expected " + s.field + "=" + s.value + ", got " + *got};
            return std::nullopt;
        }
        case ReplayOp::screenshot: {
            std::string error;
            // Steps no frame first, so input set by earlier steps shows only as far as their own
            // frames took it.
            if (!t_.screenshot(s.path, error)) return Stop{1, "screenshot " + s.path + ": " + error};
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string ReplayError::text() const {
    // Lines count from 1, which leaves 0 free to mean that the file could not be read.
    if (line == 0) return reason;  // the file as a whole
    return "line " + std::to_string(line) + ": " + reason;
}

// Replaces the steps in out. On failure, out holds the steps before the bad line, so look at the
// result before using it.
bool parse_replay(std::string_view text, ReplayScript& out, ReplayError& error) {
    out.steps.clear();
    int line_no = 0;
    std::size_t pos = 0;
    // The end position itself is let in, so a last line without a line break is read too. Reaching
    // the end sets pos to one past the size, which stops the loop.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view raw =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        // Counted before blank lines are skipped, so that messages match the line numbers an
        // editor shows.
        ++line_no;
        // A '#' starts a comment wherever it stands, so no path or expected value can contain one.
        std::string line = trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        ReplayStep step;
        step.line = line_no;
        step.text = line;
        if (std::string why = parse_step(line, step); !why.empty()) {
            error = {line_no, why};
            return false;
        }
        out.steps.push_back(std::move(step));
    }
    return true;
}

bool load_replay_file(const std::string& path, ReplayScript& out, ReplayError& error) {
    std::string text, why;
    // If the read fails, out keeps its former name and steps.
    if (!read_bounded_file(path, kReplayMaxBytes, text, why)) {
        error = {0, "cannot read replay script " + path + ": " + why};
        return false;
    }
    out.name = path;
    return parse_replay(text, out, error);
}

int frames_for(double seconds, float step) {
    // Written as negations so that a NaN, for which every comparison is false, gives 0 as well.
    if (!(seconds > 0) || !(step > 0)) return 0;
    // The small slack keeps 0.5 s at 1/60 from rounding up to 31 frames.
    double n = std::ceil(seconds / step - 1e-6);
    // Checked before the cast, because converting a double that does not fit into an int is
    // undefined.
    if (n >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    // The slack can bring a tiny wait down to 0, yet any positive wait steps at least one frame.
    return n < 1 ? 1 : static_cast<int>(n);
}

ReplayResult run_replay(const ReplayScript& script, ReplayTarget& target, const ExpectReached& reached) {
    ReplayResult result;
    Runner runner(target);
    for (const auto& step : script.steps) {
        auto stop = runner.run(step);
        // Copied before the check, so a failed run also reports the frames of the step that
        // stopped it.
        result.frames = runner.frames;
        if (stop) {
            result.exit_code = stop->code;
            result.line = step.line;
            result.message = "line " + std::to_string(step.line) + ": " + stop->reason;
            return result;
        }
        // Reports an expectation only once it has held; a failed one has already returned above.
        if (reached && (step.op == ReplayOp::expect_field || step.op == ReplayOp::expect_active))
            reached(step);
    }
    return result;
}

}  // namespace lk
