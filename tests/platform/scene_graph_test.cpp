/*
 * Drives a World on a headless platform to check node paths, sibling order, transforms, tasks and
 * random numbers. The fixture gives each test a world of its own; tests that need a tree build it
 * apart and hand it over with set_root, keeping references to the nodes inside. Game time moves
 * only through run(), in frames of 0.1 s.
 */
#include <gtest/gtest.h>

#include "backends/headless/headless_platform.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

using namespace lk;

namespace {

class Blinker : public Component {
public:
    static void reflect(Reflector<Blinker>&) {}
    int steps = 0;
    void on_start() override { start_task(run()); }
    // The count goes up before the wait, so the first step falls in the frame that starts the
    // component.
    Task run() {
        for (;;) {
            ++steps;
            co_await wait(0.5f);
        }
    }
};

struct SceneGraphTest : ::testing::Test {
    void SetUp() override { Registry::instance().add<Blinker>("Blinker"); }
    void run(float seconds) {
        // Adding one half before the cast rounds to the nearest frame: 1.05 s gives 11 frames, one
        // to start and ten that make up 1.0 s.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5f); ++i)
            world.frame(0.1f);
    }
    HeadlessPlatform platform;
    World world{platform};
};

void expect_near(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

}  // namespace

TEST_F(SceneGraphTest, PathsSiblingOrderAndReparenting) {
    auto root = std::make_unique<Node>("root");
    root->set_local_scale({0.01f, 0.01f, 1});
    auto& inv = root->add_child("inventory");
    inv.set_local_position({100, 0, 0});
    auto& boxes = inv.add_child("Boxes");
    auto& a = boxes.add_child("a");
    boxes.add_child("b");
    a.set_local_position({50, 0, 0});
    world.set_root(std::move(root));

    EXPECT_EQ(world.root().find("inventory/Boxes"), &boxes);
    EXPECT_EQ(world.root().find("inventory/nope"), nullptr);
    EXPECT_EQ(a.path(), "inventory/Boxes/a");
    // The root's scale applies to both offsets: (100 + 50) * 0.01 = 1.5.
    expect_near(a.position(), {1.5f, 0, 0});

    a.set_as_last_sibling();
    EXPECT_EQ(a.sibling_index(), 1);
    EXPECT_EQ(boxes.child(0)->name(), "b");

    a.set_parent(world.root(), true);  // keeps where it is on screen
    expect_near(a.position(), {1.5f, 0, 0});
    // Directly under the root, 1.5 / 0.01 = 150 keeps the same place. Back under "inventory" that
    // 150 is kept instead, and the place becomes (100 + 150) * 0.01 = 2.5.
    expect_near(a.local_position(), {150, 0, 0});
    a.set_parent(inv, false);  // keeps its local numbers
    expect_near(a.local_position(), {150, 0, 0});
    expect_near(a.position(), {2.5f, 0, 0});
}

TEST_F(SceneGraphTest, WorldRotationAboutYSquashesAndInverseRoundTrips) {
    auto root = std::make_unique<Node>("root");
    auto& card = root->add_child("card");
    card.set_local_rotation({0, 60, 0});
    card.set_local_position({1, 2, 0});
    world.set_root(std::move(root));
    Vec3 edge = card.world_matrix().apply({1, 0, 0});
    EXPECT_NEAR(edge.x - 1, 0.5f, 1e-4);  // cos 60
    expect_near(card.world_to_local().apply(card.world_matrix().apply({0.3f, 0.7f, 0})), {0.3f, 0.7f, 0});
}

TEST_F(SceneGraphTest, TasksWaitInGameTimeStopWhenHiddenAndFreezeAtTimeScaleZero) {
    auto root = std::make_unique<Node>("root");
    auto& b = root->add<Blinker>();
    world.set_root(std::move(root));
    run(1.05f);  // start at frame 1, then steps at 0.5 s and 1.0 s
    EXPECT_EQ(b.steps, 3);
    world.time().scale = 0;
    run(2);
    EXPECT_EQ(b.steps, 3);
    world.time().scale = 1;
    world.root().set_active(false);
    run(2);
    EXPECT_EQ(b.steps, 3);
    world.root().set_active(true);  // its task is gone: start does not run twice
    run(2);
    EXPECT_EQ(b.steps, 3);
}

TEST_F(SceneGraphTest, RandomRangeIsSeedableAndHalfOpen) {
    world.random().seed(7);
    std::vector<int> first;
    for (int i = 0; i < 200; ++i)
        first.push_back(world.random().range(5000, 15000));
    world.random().seed(7);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(world.random().range(5000, 15000), first[static_cast<std::size_t>(i)]);
    for (int v : first) {
        EXPECT_GE(v, 5000);
        EXPECT_LT(v, 15000);
    }
    // An empty range gives back its lower bound.
    EXPECT_EQ(world.random().range(3, 3), 3);
}
