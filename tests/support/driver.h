#pragma once
// The one way tests drive a live world: frames of a fixed step with the platform's answers delivered
// first, and taps, presses, drags and keys run as replay steps by the replay runner itself, so a test's
// tap is exactly a replay's (the node must be shown and have a collider that takes presses; the press
// lands on whatever collider is on top there). A fixture derives from Driver and says which world it
// drives; a step the runner refuses fails the test with the runner's reason.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "backends/headless/replay.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"

namespace lk::test {

class Driver {
public:
    virtual ~Driver() = default;

    // One frame of `dt` game seconds (the fixture's step unless given).
    void frame(float dt) {
        deliver();
        driven_world().frame(dt);
    }
    void frame() { frame(frame_step); }
    // Frames of the fixture's step covering `seconds`, as a replay's `wait` runs them.
    void run(float seconds) {
        for (int i = 0, n = frames_for(seconds, frame_step); i < n; ++i)
            frame();
    }
    void run_for(float seconds) { run(seconds); }

    // The node at `path` from the root; a missing one ends the test.
    Node& at(const std::string& path) {
        Node* n = driven_world().has_root() ? driven_world().root().find(path) : nullptr;
        if (!n) throw std::runtime_error("no node " + path);
        return *n;
    }
    bool shown(const std::string& path) { return at(path).active_self(); }
    template <class T>
    T& comp(const std::string& path) {
        T* c = at(path).get<T>();
        if (!c) throw std::runtime_error("no component on " + path);
        return *c;
    }

    // Replay steps by path: press and release one frame each; a release goes where the press went.
    bool tap(const std::string& path) { return step("tap " + path); }
    // A node by itself: by its path where the path names it, else (a slot among siblings of one name)
    // with the runner's checks and a tap at its collider.
    bool tap(const Node& n) {
        if (driven_world().root().find(n.path()) == &n) return tap(n.path());
        const auto* c = n.get<BoxCollider>();
        if (!n.active_in_hierarchy() || !c || !c->enabled()) {
            ADD_FAILURE() << "'" << n.path() << "' is hidden or takes no press";
            return false;
        }
        return tap_where(n);
    }
    bool tap_quick(const std::string& path) { return step("tap-quick " + path); }
    bool press(const std::string& path) { return step("press " + path); }
    bool release(const std::string& path) { return step("release " + path); }
    bool drag(int item, const std::string& path) {
        return step("drag item:" + std::to_string(item) + " " + path);
    }
    bool back() { return step("key back"); }
    // A tap where the node's collider is, shown or not (a `tap-at` step): for a test that what is
    // hidden or covered takes no press.
    bool tap_where(const std::string& path) { return tap_where(at(path)); }
    bool tap_where(const Node& n) {
        const auto* c = n.get<BoxCollider>();
        Vec2 w = c ? c->world_center() : n.position().xy();
        std::ostringstream line;
        line << "tap-at " << w.x * 100.0f + 800.0f << " " << 360.0f - w.y * 100.0f;
        return step(line.str());
    }
    // Any replay line ("tap-at 800 360", "key tab", "expect current_bg=2"); false, with the runner's
    // reason as a test failure, when it cannot run or an expect does not hold.
    bool step(std::string_view line) {
        ReplayScript script;
        script.name = "test";
        ReplayError error;
        if (!parse_replay(line, script, error)) {
            ADD_FAILURE() << "'" << line << "': " << error.text();
            return false;
        }
        Target target(*this);
        ReplayResult r = run_replay(script, target);
        if (!r.ok()) ADD_FAILURE() << "'" << line << "': " << r.message;
        return r.ok();
    }

protected:
    virtual World& driven_world() = 0;
    virtual void deliver() = 0;
    float frame_step = 1.0f / 60;

private:
    class Target final : public ReplayTarget {
    public:
        explicit Target(Driver& d) : d_(d) {}
        World& world() override { return d_.driven_world(); }
        void step_frame() override { d_.frame(); }
        float frame_seconds() const override { return d_.frame_step; }
        bool screenshot(const std::string&, std::string& error) override {
            error = "tests take no screenshots";
            return false;
        }

    private:
        Driver& d_;
    };
};

}  // namespace lk::test
