/*
 * Plays replay scripts on a real headless GameSession and checks what components in the scene saw.
 * Small components record clicks, drags and back presses; the fixture registers them before it
 * loads room.json, and adds resolvers that let expect lines and item:N reach the running world. A
 * test passes script text to run, which parses it and plays it on the fixture's session, so click
 * counts carry over from one run to the next within a test. The result gives the frames, exit
 * code, line and message to compare.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_session.h"
#include "app/register_components.h"
#include "backends/headless/replay.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "support/temp_dir.h"

using namespace lk;

namespace {

// Scripts read this count through the clicks resolver and the C++ checks through clicks(), so both
// see the same number.
class ClickCounter : public Component {
public:
    int clicks = 0;
    static void reflect(Reflector<ClickCounter>& r) { r.field("clicks", &ClickCounter::clicks); }
    void on_pointer_click(const PointerEvent&) override { ++clicks; }
};

// The number of drag events shows that the pointer moved in steps and did not jump, and last_up
// keeps the world point of the release for comparison with the target.
class DragRecorder : public Component {
public:
    int drags = 0;
    Vec2 last_up{};
    static void reflect(Reflector<DragRecorder>&) {}
    void on_pointer_drag(const PointerEvent&) override { ++drags; }
    void on_pointer_up(const PointerEvent& e) override { last_up = e.world; }
};

class BackCounter : public Component {
public:
    int backs = 0;
    static void reflect(Reflector<BackCounter>&) {}
    // Polled once per tick, so this counts the frames in which back went down; a press reported
    // for two frames would count twice.
    void on_tick(float) override { backs += world().input().back_down_this_frame() ? 1 : 0; }
};

int g_coins = 10;

struct ReplayRun : ::testing::Test {
    void SetUp() override {
        register_all_components();
        // A scene file refers to components by these names, so they must be registered before
        // GameSession::create loads it.
        Registry::instance().add<ClickCounter>("ClickCounter");
        Registry::instance().add<DragRecorder>("DragRecorder");
        Registry::instance().add<BackCounter>("BackCounter");
        clear_replay_resolvers();
        register_expect_resolver([](const std::string& f) -> std::optional<std::string> {
            if (f == "Coins") return std::to_string(g_coins);
            return std::nullopt;
        });
        // "clicks[PATH]": the click count of the counter on that node.
        register_world_expect_resolver("clicks",
                                       [](World& w, const std::string& f) -> std::optional<std::string> {
                                           // back() is reached only once the prefix has matched,
                                           // so f isn't empty there. A bare clicks[ ends in the
                                           // wrong bracket and is turned away, which keeps the
                                           // size minus 8 below from wrapping around.
                                           if (f.rfind("clicks[", 0) != 0 || f.back() != ']')
                                               return std::nullopt;
                                           // Cuts off the 7 characters of the prefix and the
                                           // closing bracket: clicks[Room/Box] has 16 characters,
                                           // which leaves the 8 of Room/Box.
                                           Node* n = w.root().find(f.substr(7, f.size() - 8));
                                           auto* c = n ? n->get<ClickCounter>() : nullptr;
                                           // Without a counter there is no answer, not a count of
                                           // 0, so the run reports an unknown field, as it does
                                           // for Room/Plain below.
                                           if (!c) return std::nullopt;
                                           return std::to_string(c->clicks);
                                       });
        register_item_resolver(
            [](World& w, int item) { return w.root().find("Inv/item" + std::to_string(item)); });

        SessionConfig cfg;
        cfg.headless = true;
        cfg.scene_path = std::string(LATCHKEY_FIXTURES) + "/replay/room.json";
        cfg.settings.data_dir = lk::test::fresh_temp_dir("replay_run");
        std::filesystem::create_directories(cfg.settings.data_dir);
        auto start = GameSession::create(cfg);
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a null
        // session.
        ASSERT_TRUE(start.session) << (start.errors.empty() ? "" : start.errors[0]);
        session = std::move(start.session);
    }
    void TearDown() override { clear_replay_resolvers(); }

    ReplayResult run(const std::string& text) {
        ReplayScript s;
        ReplayError e;
        // ASSERT can't be used in a function that returns a value, so a parse error is recorded as
        // a failure and the run still goes ahead.
        EXPECT_TRUE(parse_replay(text, s, e)) << e.text();
        return run_replay(s, *session);
    }
    // Dereferences the lookup at once, so the path must name a node that exists in the scene.
    Node& node(const std::string& path) { return *session->world().root().find(path); }
    int clicks() { return node("Room/Box").get<ClickCounter>()->clicks; }

    std::unique_ptr<GameSession> session;
};

TEST_F(ReplayRun, TapsPressesAndTapsAtClickTheCollider) {
    // The centre of the screen is (800, 360), and the box is at 800 + 200 and 360 - 100. The tap
    // at 800 360 misses it, so the three clicks come from the tap, the press and release pair, and
    // the first tap-at.
    auto r =
        run("tap Room/Box\n"
            "expect clicks[Room/Box]=1\n"
            "press Room/Box\n"
            "release Room/Box\n"
            "expect clicks[Room/Box]=2\n"
            // Box sits at design pixels (200, 100) from the centre, y up: the screen point (1000, 260).
            "tap-at 1000 260\n"
            "tap-at 800 360\n"
            "expect clicks[Room/Box]=3\n"
            "expect Coins=10\n"
            "expect active Room/Ghost=false\n"
            "expect active Room=true\n");
    EXPECT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(clicks(), 3);
}

TEST_F(ReplayRun, AQuickTapPressesAndReleasesInOneFrame) {
    auto r = run("tap-quick Room/Box\nexpect clicks[Room/Box]=1\n");
    EXPECT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.frames, 1);
    EXPECT_EQ(run("tap-quick Room/Ghost\n").message, "line 1: node 'Room/Ghost' is hidden");
}

TEST_F(ReplayRun, PressThenReleaseElsewhereIsNoClick) {
    auto r = run("press Room/Box\nrelease Room/Board\n");
    EXPECT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(clicks(), 0);
}

TEST_F(ReplayRun, WaitAdvancesTheVirtualClock) {
    auto r = run("wait 0.5\nwait 1\n");
    ASSERT_TRUE(r.ok()) << r.message;
    // At 60 frames a second the waits take 30 and 60 frames.
    EXPECT_EQ(r.frames, 90);
    EXPECT_NEAR(session->world().time().unscaled_now, 1.5, 1e-3);
}

TEST_F(ReplayRun, DragMovesFromTheIconToTheTargetInSteps) {
    auto r = run("drag item:7 Room/Board\n");
    ASSERT_TRUE(r.ok()) << r.message;
    auto* rec = node("Inv/item7").get<DragRecorder>();
    EXPECT_GE(rec->drags, 10);
    Vec2 target = node("Room/Board").get<BoxCollider>()->world_center();
    EXPECT_NEAR(rec->last_up.x, target.x, 1e-3);
    EXPECT_NEAR(rec->last_up.y, target.y, 1e-3);
}

TEST_F(ReplayRun, KeyBackReachesTheGame) {
    // The wait puts frames between the two presses, since BackCounter adds at most one per tick.
    auto r = run("key back\nwait 0.1\nkey back\n");
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(node("Keys").get<BackCounter>()->backs, 2);
}

TEST_F(ReplayRun, AFailedExpectStopsWithItsLineAndBothValues) {
    auto r =
        run("tap Room/Box\n"
            "# a comment keeps the numbering honest\n"
            "expect clicks[Room/Box]=5\n"
            "tap Room/Box\n");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.line, 3);
    EXPECT_EQ(r.message, "line 3: expected clicks[Room/Box]=5, got 1");
    EXPECT_EQ(clicks(), 1);  // the run stopped there

    auto a = run("expect active Room/Ghost=true\n");
    EXPECT_EQ(a.exit_code, 3);
    EXPECT_EQ(a.message, "line 1: expected active Room/Ghost=true, got false");
    auto m = run("expect active Room/Nowhere=false\n");
    // A node that doesn't exist is not taken as inactive, so a misspelt path can't satisfy an
    // =false check.
    EXPECT_EQ(m.message, "line 1: expected active Room/Nowhere=false, got missing");
}

TEST_F(ReplayRun, StepsThatCannotActStopTheRun) {
    // The exit codes tell the causes apart: 3 when a step can't act on the scene as it is, 2 when
    // the script asks for an unknown field, 1 when the screenshot has no renderer.
    const std::vector<std::tuple<std::string, int, std::string>> cases = {
        {"tap Room/Nowhere", 3, "line 1: no node 'Room/Nowhere'"},
        {"tap Room/Ghost", 3, "line 1: node 'Room/Ghost' is hidden"},
        {"press Room/Plain", 3, "line 1: node 'Room/Plain' has no collider"},
        {"drag item:3 Room/Board", 3, "line 1: item 3 has no inventory icon"},
        {"drag item:7 Room/Ghost", 3, "line 1: node 'Room/Ghost' is hidden"},
        {"expect Gems=3", 2, "line 1: unknown field 'Gems'"},
        {"expect clicks[Room/Plain]=0", 2, "line 1: unknown field 'clicks[Room/Plain]'"},
        {"screenshot x.png", 1, "line 1: screenshot x.png: no renderer"},
    };
    for (auto& [line, code, message] : cases) {
        auto r = run(line + "\n");
        EXPECT_EQ(r.exit_code, code) << line;
        // rfind from position 0 tests for a prefix, so the message may go on after the wanted
        // text.
        EXPECT_EQ(r.message.rfind(message, 0), 0u) << line << " -> " << r.message;
    }
    EXPECT_EQ(clicks(), 0);
}

TEST_F(ReplayRun, ASwitchedOffColliderTakesNoTapButStillTakesTheRelease) {
    node("Room/Box").get<BoxCollider>()->set_enabled(false);
    auto r = run("tap Room/Box\n");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.message, "line 1: node 'Room/Box' has its collider switched off");
    // A press that switched its own collider off is still released where the finger is.
    node("Room/Box").get<BoxCollider>()->set_enabled(true);
    auto p = run("press Room/Box\n");
    ASSERT_TRUE(p.ok()) << p.message;
    // The press is still held in the session from the previous run when the collider goes off, so
    // the release has to work where a new tap would be refused.
    node("Room/Box").get<BoxCollider>()->set_enabled(false);
    auto q = run("release Room/Box\n");
    EXPECT_TRUE(q.ok()) << q.message;
    EXPECT_EQ(clicks(), 0);
}

TEST_F(ReplayRun, DragWithoutAnItemResolverIsAScriptError) {
    clear_replay_resolvers();
    auto r = run("drag item:7 Room/Board\n");
    // Having no resolver at all gives code 2, whereas a resolver that finds no icon, as for item 3
    // above, gives 3.
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.message.find("no item resolver"), std::string::npos) << r.message;
}

}  // namespace
