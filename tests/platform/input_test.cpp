/*
 * Checks how pointer presses, the back key and trigger contacts reach nodes, and how point queries
 * pick a collider. The tests build a small tree of boxes, hand it to the world, queue input on
 * world.input() and run a frame with step(), which is when the queued events are delivered. Probe
 * components write what they receive to the shared g_events list, so the expected lists check
 * order as well as content. Point queries and window mapping are asked directly, without waiting
 * for a frame.
 */
#include <gtest/gtest.h>

#include "backends/headless/headless_platform.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/visuals.h"

using namespace lk;

namespace {

// Records pointer and trigger notifications as "node:event".
std::vector<std::string> g_events;

class Probe : public Component {
public:
    static void reflect(Reflector<Probe>&) {}
    void on_pointer_down(const PointerEvent&) override { add("down"); }
    void on_pointer_up(const PointerEvent&) override { add("up"); }
    void on_pointer_click(const PointerEvent&) override { add("click"); }
    void on_pointer_drag(const PointerEvent&) override { add("drag"); }
    void on_pointer_enter(const PointerEvent&) override { add("enter"); }
    void on_pointer_exit(const PointerEvent&) override { add("exit"); }
    // Contact entries also carry the other node's name, so "icon:trigger_enter:target" was
    // received by icon.
    void on_trigger_enter(BoxCollider& o) override { add("trigger_enter:" + o.node().name()); }
    void on_trigger_exit(BoxCollider& o) override { add("trigger_exit:" + o.node().name()); }

private:
    void add(const std::string& e) { g_events.push_back(node().name() + ":" + e); }
};

// platform is declared before world because world is built on it: members are constructed in order
// and destroyed in reverse, so the platform outlives the world.
struct InputTest : ::testing::Test {
    void SetUp() override {
        g_events.clear();
        register_builtin_components();
        Registry::instance().add<Probe>("Probe");
    }
    // A 1x1-unit box at world (x, y) drawn with the given sorting order.
    Node& box(Node& parent, const std::string& name, float x, float y, int order, bool trigger = false) {
        Node& n = parent.add_child(name);
        n.set_local_position({x, y, 0});
        n.add<Sprite>().order = order;
        n.add<BoxCollider>().set_trigger(trigger);
        n.add<Probe>();
        return n;
    }
    // Uses the window size current at the call, so a test that resizes the window must do so
    // before it computes its pixels.
    Vec2 px(float wx, float wy) { return world_to_window({wx, wy}, world.input().window_size()); }
    void step() { world.frame(1.0f / 60); }

    HeadlessPlatform platform;
    World world{platform};
};

}  // namespace

TEST_F(InputTest, PressGoesToHighestOrderThenLaterInTreeAndReleaseToThePressedOne) {
    auto root = std::make_unique<Node>("root");
    box(*root, "low", 0, 0, 1);
    box(*root, "high", 0, 0, 5);
    box(*root, "tie_a", 3, 0, 2);
    box(*root, "tie_b", 3, 0, 2);
    world.set_root(std::move(root));

    world.input().pointer_down(px(0, 0));
    step();
    world.input().pointer_move(px(3, 0));  // drag away from the pressed box
    step();
    world.input().pointer_up(px(3, 0));
    step();
    // At (0, 0) order 5 beats order 1. At (3, 0) the orders tie and the later sibling, tie_b, is
    // entered, but drag and up stay with the pressed "high". No click follows, since the release
    // is no longer over that box.
    EXPECT_EQ(g_events, (std::vector<std::string>{"high:enter", "high:down", "high:exit", "tie_b:enter",
                                                  "high:drag", "high:up"}));

    g_events.clear();
    world.input().pointer_down(px(3, 0));
    world.input().pointer_up(px(3, 0));
    step();
    // No enter is listed because the pointer was already over tie_b. Down and up in one frame on
    // the same box still make a click.
    EXPECT_EQ(g_events, (std::vector<std::string>{"tie_b:down", "tie_b:up", "tie_b:click"}));
}

TEST_F(InputTest, AnEmptyWindowSizeKeepsTheLastMapping) {
    world.set_root(std::make_unique<Node>("root"));
    world.input().set_window_size({800, 360});
    for (Vec2 empty : {Vec2{0, 0}, Vec2{0, 360}, Vec2{800, -1}}) {
        world.input().set_window_size(empty);
        EXPECT_EQ(world.input().window_size(), (Vec2{800, 360}));
        // The centre of the kept 800 x 360 window must still map to the world origin; one empty or
        // negative side is enough for a size to be ignored.
        Vec2 w = world.input().to_world({400, 180});
        EXPECT_NEAR(w.x, 0, 1e-5);
        EXPECT_NEAR(w.y, 0, 1e-5);
    }
}

TEST_F(InputTest, HiddenCollidersTakeNoPointerAndWindowPixelsMapThroughTheLetterbox) {
    auto root = std::make_unique<Node>("root");
    box(*root, "a", -7.5f, 3.1f, 0);
    // With order 9 this box would win over "a" if it were active.
    box(*root, "hidden", -7.5f, 3.1f, 9).set_active(false);
    world.set_root(std::move(root));
    // A window twice as wide as the design: bars left and right, the view in the middle.
    world.input().set_window_size({3200, 720});
    // The 1600-pixel-wide view is centred in 3200 pixels, leaving bars of 800 a side. Pixel x 800
    // is therefore the view's left edge at -8, and pixel y 0 its top at 3.6.
    EXPECT_NEAR(world.input().to_world({800, 0}).x, -8.0f, 1e-4);
    EXPECT_NEAR(world.input().to_world({800, 0}).y, 3.6f, 1e-4);
    world.input().pointer_down(px(-7.5f, 3.1f));
    step();
    ASSERT_NE(world.input().pressed_node(), nullptr);
    EXPECT_EQ(world.input().pressed_node()->name(), "a");
    EXPECT_TRUE(world.input().primary_down_this_frame());
    step();
    EXPECT_FALSE(world.input().primary_down_this_frame());
}

// A "hotspot" whose release hides its room and shows a "view" with a "piece" under the same point.
class OpensView : public Component {
public:
    static void reflect(Reflector<OpensView>&) {}
    // Changes the tree in the middle of input delivery: the pressed box is hidden, and another box
    // appears under the pointer before the frame's ticks run.
    void on_pointer_up(const PointerEvent&) override {
        node().parent()->set_active(false);
        world().root().find("view")->set_active(true);
    }
};
// What a panel that reads the pointer each frame would take as its press.
class PressReader : public Component {
public:
    static void reflect(Reflector<PressReader>&) {}
    void on_tick(float) override {
        if (Node* n = world().input().node_pressed_this_frame()) seen.push_back(n->name());
    }
    // Names are added once per tick that reports a press, so a press reported for two frames would
    // appear twice.
    std::vector<std::string> seen;
};

TEST_F(InputTest, APressSpentOnLeavingItsScreenReachesNothingInTheNext) {
    Registry::instance().add<OpensView>("OpensView");
    Registry::instance().add<PressReader>("PressReader");
    auto root = std::make_unique<Node>("root");
    Node& room = root->add_child("room");
    box(room, "hotspot", 0, 0, 1).add<OpensView>();
    Node& view = root->add_child("view");
    box(view, "piece", 0, 0, 5);
    box(view, "other", 3, 0, 5);
    auto& reader = view.add<PressReader>();
    // Hidden before the tree goes live, so neither the reader nor the boxes in the view take part
    // until the hotspot is released.
    view.set_active(false);
    world.set_root(std::move(root));

    // Press and release in one frame, as a quick finger or a slow phone sends them.
    world.input().pointer_down(px(0, 0));
    world.input().pointer_up(px(0, 0));
    step();
    ASSERT_TRUE(world.root().find("view")->active_self());
    EXPECT_TRUE(world.input().primary_down_this_frame());
    // The press itself is still visible as primary_down_this_frame, but it has no node to offer:
    // the one it hit is now hidden, and it must not be handed to "piece" at the same point.
    EXPECT_EQ(world.input().node_pressed_this_frame(), nullptr) << "the press was the hotspot's";
    EXPECT_TRUE(reader.seen.empty());

    // In the view, quick and slow presses alike are the piece's, for that frame only.
    world.input().pointer_down(px(0, 0));
    world.input().pointer_up(px(0, 0));
    step();
    world.input().pointer_down(px(3, 0));
    step();
    // A second frame with the pointer still held; it must not add "other" again.
    step();
    world.input().pointer_up(px(3, 0));
    step();
    EXPECT_EQ(reader.seen, (std::vector<std::string>{"piece", "other"}));
}

TEST_F(InputTest, TriggerEnterAndExitWhileDragging) {
    auto root = std::make_unique<Node>("root");
    // Just the icon is a trigger, yet both sides are told of the contact. The reference stays
    // usable after set_root, because moving the unique_ptr does not move the nodes.
    Node& icon = box(*root, "icon", -4, 0, 1, true);
    box(*root, "target", 0, 0, 0);
    world.set_root(std::move(root));
    step();
    EXPECT_TRUE(g_events.empty());  // nothing moved yet

    // Follow the pointer the way a dragged icon does.
    for (float x = -4; x <= 0.01f; x += 0.5f) {
        icon.set_position({x, 0, 0});
        step();
    }
    // The boxes are one unit wide, so they overlap from x = -0.5 on. Several frames overlap, but
    // the enter is reported once to each side.
    EXPECT_EQ(g_events, (std::vector<std::string>{"icon:trigger_enter:target", "target:trigger_enter:icon"}));
    g_events.clear();
    icon.set_position({4, 0, 0});
    step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"icon:trigger_exit:target", "target:trigger_exit:icon"}));

    // Hiding one side while overlapping also ends the contact.
    g_events.clear();
    icon.set_position({0.2f, 0, 0});
    step();
    // The hidden target hears nothing more; the exit goes to the icon alone.
    world.root().find("target")->set_active(false);
    step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"icon:trigger_enter:target", "target:trigger_enter:icon",
                                                  "icon:trigger_exit:target"}));
}

TEST_F(InputTest, BackKeyIsSeenForOneFrame) {
    world.set_root(std::make_unique<Node>("root"));
    world.input().back_key();
    step();
    EXPECT_TRUE(world.input().back_down_this_frame());
    step();
    EXPECT_FALSE(world.input().back_down_this_frame());
}

// The point query answers from kept lists and a grid: every change that can alter the answer must
// be seen, whether or not a frame ran in between.
TEST_F(InputTest, PointQueriesFollowMovesHidesReordersResizesAndDestroys) {
    world.set_root(std::make_unique<Node>("root"));
    Node& rootn = world.root();
    Node& a = box(rootn, "a", 0, 0, 1);
    Node& b = box(rootn, "b", 0, 0, 1);
    box(rootn, "far", 6, 3, 0);
    auto at = [&](float x, float y) {
        BoxCollider* c = world.physics().collider_at({x, y});
        return c ? c->node().name() : std::string("-");
    };
    EXPECT_EQ(at(0, 0), "b") << "same order: the later in tree order";
    EXPECT_EQ(at(6.4f, 3.4f), "far");
    EXPECT_EQ(at(3, 1.5f), "-");
    EXPECT_EQ(at(-9, 0), "-") << "outside every box";
    // The index is past the last of the three children; "a" ends up after "b" and so wins the tie.
    a.set_sibling_index(5);
    EXPECT_EQ(at(0, 0), "a") << "a reorder is seen at once";
    a.set_active(false);
    EXPECT_EQ(at(0, 0), "b") << "a hidden box takes no pointer";
    b.get<BoxCollider>()->set_enabled(false);
    EXPECT_EQ(at(0, 0), "-") << "nor a switched-off one";
    b.get<BoxCollider>()->set_enabled(true);
    b.set_local_position({3, 1.5f, 0});
    EXPECT_EQ(at(0, 0), "-") << "a move is seen without a frame";
    EXPECT_EQ(at(3, 1.5f), "b");
    b.get<Sprite>()->order = 0;
    Node& c = box(rootn, "c", 3, 1.5f, 2);
    EXPECT_EQ(at(3, 1.5f), "c") << "a new box is seen at once";
    b.get<BoxCollider>()->set_size({4, 4});
    // A box 4 wide centred at x = 3 reaches from 1 to 5, so 4.8 is inside it and still clear of
    // "far", which starts at 5.5.
    EXPECT_EQ(at(4.8f, 1.5f), "b") << "a box resized in place is seen at once";
    world.destroy(c);
    step();
    EXPECT_EQ(at(3, 1.5f), "b");
    auto all = world.physics().colliders_at({3, 1.5f});
    ASSERT_EQ(all.size(), 1u);
}
