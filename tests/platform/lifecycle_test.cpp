/*
 * Checks when components receive their lifecycle hooks, and how scheduled calls, delayed
 * destruction and frame times behave. Recorder components append label and hook name to the shared
 * g_log, so one list shows the order across nodes. A tree is usually built detached, labelled,
 * then given to the world, which runs create and enable at once; start and tick wait for
 * world.frame(). Time passes only through the values given to frame(), which makes the delays
 * exact to follow.
 */
#include <gtest/gtest.h>

#include <limits>

#include "backends/headless/headless_platform.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/log/log.h"

using namespace lk;

namespace {
std::vector<std::string> g_log;

// Entries use the label at the moment a hook runs. A label set after the component joins a live
// tree misses create and enable, which are then logged under the default "r".
class Recorder : public Component {
public:
    std::string label = "r";
    static void reflect(Reflector<Recorder>& r) {
        r.field("label", &Recorder::label);
        // Makes ping reachable by name, which is how invoke("ping", ...) finds it.
        r.op("ping", &Recorder::ping);
    }
    void ping() { g_log.push_back(label + ":ping"); }
    void on_create() override { g_log.push_back(label + ":create"); }
    void on_enable() override { g_log.push_back(label + ":enable"); }
    void on_start() override { g_log.push_back(label + ":start"); }
    void on_disable() override { g_log.push_back(label + ":disable"); }
    void on_tick(float) override { g_log.push_back(label + ":tick"); }
    void on_destroy() override { g_log.push_back(label + ":destroy"); }
};

class Quiet : public Component {
public:
    static void reflect(Reflector<Quiet>&) {}
};

struct LifecycleTest : ::testing::Test {
    void SetUp() override {
        g_log.clear();
        Registry::instance().add<Recorder>("Recorder");
    }
    HeadlessPlatform platform;
    World world{platform};
};
}  // namespace

TEST_F(LifecycleTest, HooksRunInOrderAndHidingAParentDisables) {
    auto root = std::make_unique<Node>("root");
    auto& child = root->add_child("child");
    child.add<Recorder>().label = "c";
    world.set_root(std::move(root));
    EXPECT_EQ(g_log, (std::vector<std::string>{"c:create", "c:enable"}));
    world.frame(0.1f);
    world.frame(0.1f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c:create", "c:enable", "c:start", "c:tick", "c:tick"}));
    g_log.clear();
    world.root().set_active(false);
    world.frame(0.1f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c:disable"}));
    g_log.clear();
    world.root().set_active(true);
    world.frame(0.1f);
    // Showing the parent again brings enable and tick but no second create or start.
    EXPECT_EQ(g_log, (std::vector<std::string>{"c:enable", "c:tick"}));
}

TEST_F(LifecycleTest, ScheduledCallsRunOnALaterFrameByName) {
    auto root = std::make_unique<Node>("root");
    auto& r = root->add<Recorder>();
    r.label = "r";
    world.set_root(std::move(root));
    // The frames end at 0.1, 0.2 and 0.3 seconds. The call with delay 0 runs in the first and the
    // one with 0.25 in the third. Counting pings leaves out the start and tick entries that share
    // the log.
    r.invoke("ping", 0);
    r.invoke("ping", 0.25f);
    g_log.clear();
    EXPECT_TRUE(g_log.empty());
    world.frame(0.1f);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "r:ping"), 1);
    world.frame(0.1f);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "r:ping"), 1);
    world.frame(0.1f);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "r:ping"), 2);
}

TEST_F(LifecycleTest, TemplateCopiesCarryFieldsAndDelayedDestroyWaits) {
    auto root = std::make_unique<Node>("root");
    auto& tpl = root->add_child("tpl");
    tpl.set_active(false);
    tpl.add<Recorder>().label = "copy";
    world.set_root(std::move(root));
    Node& copy = world.instantiate(*world.root().find("tpl"), world.root());
    copy.set_active(true);
    ASSERT_NE(copy.get<Recorder>(), nullptr);
    EXPECT_EQ(copy.get<Recorder>()->label, "copy");
    // After 0.2 seconds the copy is still there beside the template, two children; after 0.4 the
    // delay of 0.3 has passed and the template is left alone.
    world.destroy(copy, 0.3f);
    world.frame(0.2f);
    EXPECT_EQ(world.root().child_count(), 2);
    world.frame(0.2f);
    EXPECT_EQ(world.root().child_count(), 1);
}

TEST_F(LifecycleTest, BrokenFrameTimesAdvanceNothing) {
    world.set_root(std::make_unique<Node>("root"));
    // Moves the clock off zero first, so that a reset would be noticed as well as an advance. The
    // delta must drop to 0 rather than keep this 0.5.
    world.frame(0.5f);
    for (float dt :
         {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        world.frame(dt);
        EXPECT_DOUBLE_EQ(world.time().now, 0.5) << dt;
        EXPECT_FLOAT_EQ(world.time().delta, 0) << dt;
    }
}

TEST_F(LifecycleTest, InvokeOutsideALiveSceneIsRefusedWithAWarning) {
    auto sink = std::make_shared<RecordingLogSink>();
    log::set_sink(sink);
    Recorder loose;  // on no node at all
    loose.invoke("ping", 0);
    Node templ("template");  // on a node outside any world
    templ.add<Recorder>().invoke("ping", 0.1f);
    // The sink is put back before the checks, so a failing one cannot leave the recorder installed
    // for later tests.
    log::set_sink(nullptr);
    EXPECT_TRUE(sink->contains(LogLevel::warning, "invoke ping: the component is not in a live scene"));
    EXPECT_EQ(world.pending_calls(), 0u);
}

// Components without a tick of their own drop out of the frame's tick list; the ones that tick keep
// ticking in tree order, also when added or shown after the list was made.
TEST_F(LifecycleTest, TicksReachEveryTickingComponentAmongOnesThatDoNotTick) {
    auto root = std::make_unique<Node>("root");
    root->add_child("a").add<Recorder>().label = "a";
    for (int i = 0; i < 5; ++i)
        root->add_child("q" + std::to_string(i)).add<Quiet>();
    Node& b = root->add_child("b");
    b.add<Recorder>().label = "b";
    world.set_root(std::move(root));
    for (int i = 0; i < 3; ++i)
        world.frame(0.1f);
    g_log.clear();
    world.frame(0.1f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:tick", "b:tick"}));

    world.root().find("q2")->add<Recorder>().label = "c";  // named after its create and enable hooks ran
    world.root().find("q4")->add<Quiet>();
    world.frame(0.1f);
    world.frame(0.1f);
    // c sits on q2, between a and b, so it ticks between them although it was added last. Its
    // start comes ahead of the whole frame's ticks.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:tick", "b:tick", "r:create", "r:enable", "c:start",
                                               "a:tick", "c:tick", "b:tick", "a:tick", "c:tick", "b:tick"}));
    g_log.clear();
    b.set_active(false);
    world.frame(0.1f);
    b.set_active(true);
    world.frame(0.1f);
    // Disable and enable are logged at the set_active calls, before the frame that follows. b
    // returns to its old place after c and is not started again.
    EXPECT_EQ(g_log, (std::vector<std::string>{"b:disable", "a:tick", "c:tick", "b:enable", "a:tick",
                                               "c:tick", "b:tick"}));
}
