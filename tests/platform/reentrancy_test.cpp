// Hooks that change the tree under the runtime's feet: destroying their own node, re-parenting,
// reordering, copying a node under itself, a task hiding its own node.
#include <gtest/gtest.h>

#include "backends/headless/headless_platform.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

using namespace lk;

namespace {

// Hooks append here in the order they run. Components have no pointer to the test fixture, so the
// log is a global, and SetUp empties it to keep one test's hooks out of the next one's counts.
std::vector<std::string> g_events;

// Destroys its own node from the hook named in `when`; records every hook it sees.
class SelfDestroyer : public Component {
public:
    std::string when;
    static void reflect(Reflector<SelfDestroyer>& r) { r.field("when", &SelfDestroyer::when); }
    // The name is logged before the destroy request, so a hook still counts when it is the one
    // that asks for its own node to go. An empty `when` matches no hook and makes the component a
    // plain recorder.
    void hook(const char* name) {
        g_events.push_back(name);
        if (when == name) world().destroy(node());
    }
    void on_create() override { hook("create"); }
    void on_enable() override { hook("enable"); }
    void on_start() override { hook("start"); }
    void on_tick(float) override { hook("tick"); }
    void on_disable() override { hook("disable"); }
    void on_destroy() override { hook("destroy"); }
};

// Moves its node somewhere else from one hook.
class Mover : public Component {
public:
    // An empty reference means no move to another parent, so a Mover with neither `to` nor
    // `to_end` set only records its hooks.
    Ref<Node> to;
    std::string when;
    bool to_end = false;  // on enable: become the last sibling instead
    static void reflect(Reflector<Mover>& r) {
        r.field("to", &Mover::to);
        r.field("when", &Mover::when);
    }
    // Does nothing unless the calling hook is the one named in `when`, so clearing `when` switches
    // the mover off. The sibling move comes first because a new parent has a sibling list of its
    // own.
    void act(const char* name) {
        if (when != name) return;
        if (to_end) node().set_as_last_sibling();
        if (to) node().set_parent(*to);
    }
    void on_enable() override {
        // The node's name is part of the event, so a count such as "b:enable" tells siblings apart
        // in the shared log.
        g_events.push_back(node().name() + ":enable");
        act("enable");
    }
    void on_disable() override {
        g_events.push_back(node().name() + ":disable");
        act("disable");
    }
    void on_tick(float) override { act("tick"); }
    void on_destroy() override {
        g_events.push_back(node().name() + ":destroy");
        act("destroy");
    }
};

// Holds a reference and a plain value, as a copied tree must treat them differently: the number is
// carried over as it is, while a reference into the tree has to point at the copy's own node.
class Linked : public Component {
public:
    Ref<Node> other;
    int number = 0;
    static void reflect(Reflector<Linked>& r) {
        r.field("other", &Linked::other);
        r.field("number", &Linked::number);
    }
};

class Blinker : public Component {
public:
    int steps = 0;
    static void reflect(Reflector<Blinker>&) {}
    // The step is counted before the node is hidden, so the first pass leaves `steps` at 1. Hiding
    // happens while the coroutine itself is running; it still reaches the wait, and the question
    // is whether anything resumes it from there.
    Task run() {
        for (;;) {
            ++steps;
            node().set_active(false);
            co_await wait(0.1f);
        }
    }
};

struct Reentrancy : ::testing::Test {
    void SetUp() override {
        g_events.clear();
        auto& reg = Registry::instance();
        reg.add<SelfDestroyer>("SelfDestroyer");
        reg.add<Mover>("Mover");
        reg.add<Linked>("Linked");
        reg.add<Blinker>("Blinker");
        world.set_root(std::make_unique<Node>("root"));
    }
    int count(const std::string& e) const {
        return static_cast<int>(std::count(g_events.begin(), g_events.end(), e));
    }
    // The platform must stand before the world: the world is built from it, and members are
    // destroyed in reverse order, so the world goes first.
    HeadlessPlatform platform;
    World world{platform};
};

TEST_F(Reentrancy, AComponentDestroyingItsOwnNodeInAnyHookGoesOnceAtTheFrameEnd) {
    for (std::string when : {"create", "enable", "start", "tick", "disable", "destroy"}) {
        g_events.clear();
        Node& n = world.root().add_child("n" + when);
        // Hidden before the component is added, so that `when` is filled in before the hooks run.
        // On a visible node the create and enable cases could pass by with `when` still empty.
        n.set_active(false);
        n.add_child("kid");
        n.add<SelfDestroyer>().when = when;
        Ref<Node> ref(n);
        n.set_active(true);
        world.frame(0.1f);
        // The first four hooks come by themselves once the node is shown. Disable and destroy come
        // only when something takes the node away, so these two cases need a request from outside.
        if (when == "disable" || when == "destroy") {
            ASSERT_TRUE(ref) << when << ": nothing asked for it yet";
            world.destroy(*ref);  // its own hook asks again while it goes
        }
        // A node's first frame starts it and its first tick comes in the next, so the tick case
        // needs more than one frame. The further frame would also show a hook that ran twice.
        world.frame(0.1f);
        world.frame(0.1f);
        EXPECT_FALSE(ref) << when;
        EXPECT_EQ(count("destroy"), 1) << when;
        EXPECT_EQ(count("disable"), 1) << when;
        EXPECT_EQ(world.root().find_child("n" + when), nullptr) << when;
    }
}

TEST_F(Reentrancy, AChildMovedOutOfADyingNodeByItsHookSurvives) {
    Node& dying = world.root().add_child("dying");
    Node& shelf = world.root().add_child("shelf");
    for (const char* name : {"a", "b", "c"}) {
        // All three children act on disable, but only "b" is given somewhere to go; "a" and "c"
        // stay in the dying node and go with it.
        auto& m = dying.add_child(name).add<Mover>();
        m.when = "disable";
        if (std::string(name) == "b") m.to = &shelf;
    }
    // Ref turns false once its node is gone, so it can be tested after the frame, where a plain
    // reference to "a" or "c" would dangle.
    Ref<Node> a(dying.find_child("a")), b(dying.find_child("b")), c(dying.find_child("c"));
    world.destroy(dying);
    world.frame(0.1f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(c);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->parent(), &shelf);
    EXPECT_EQ(count("a:destroy") + count("c:destroy"), 2);
    // The rescued node's hooks ran as it left; under a live parent it is shown again.
    EXPECT_TRUE(b->active_in_hierarchy());
    // Once when the component came to life under "dying", and once more when "b" arrived under the
    // shelf.
    EXPECT_EQ(count("b:enable"), 2);
}

TEST_F(Reentrancy, AChildReorderingItselfOnEnableDoesNotHideItsSiblings) {
    Node& room = world.root().add_child("room");
    // The room stays hidden while it is filled, so no enable hook runs before `to_end` is set on
    // "a" and "c".
    room.set_active(false);
    for (const char* name : {"a", "b", "c", "d"})
        room.add_child(name).add<Mover>().when = "enable";
    room.find_child("a")->get<Mover>()->to_end = true;
    room.find_child("c")->get<Mover>()->to_end = true;
    g_events.clear();
    // Shows the children while two of them change the list being walked. A walk by plain index
    // would step over "b" as soon as "a" left the front.
    room.set_active(true);
    for (auto& c : room.children())
        EXPECT_TRUE(c->active_in_hierarchy()) << c->name();
    for (const char* name : {"a", "b", "c", "d"})
        EXPECT_EQ(count(std::string(name) + ":enable"), 1) << name;
    // From a b c d, "a" moves to the end and gives b c d a; then "c" does the same and gives b d a
    // c.
    std::vector<std::string> order;
    for (auto& c : room.children())
        order.push_back(c->name());
    EXPECT_EQ(order, (std::vector<std::string>{"b", "d", "a", "c"}));
}

TEST_F(Reentrancy, ReParentingDuringATick) {
    Node& hidden = world.root().add_child("hidden");
    hidden.set_active(false);
    auto templ = std::make_unique<Node>("template");  // outside any world
    struct Case {
        const char* name;
        Node* to;
        bool active_after;
    };
    // A node that ends up hidden or outside the world must get one disable; one that moves between
    // two visible parents must get none.
    for (const Case& k : {Case{"into_hidden", &hidden, false}, Case{"into_nowhere", templ.get(), false},
                          Case{"into_root", &world.root(), true}}) {
        Node& from = world.root().add_child(std::string("from_") + k.name);
        Node& n = from.add_child(k.name);
        auto& m = n.add<Mover>();
        m.when = "tick";
        m.to = k.to;
        world.frame(0.1f);  // start
        world.frame(0.1f);  // the tick moves it
        EXPECT_EQ(n.parent(), k.to) << k.name;
        EXPECT_EQ(n.active_in_hierarchy(), k.active_after) << k.name;
        EXPECT_EQ(count(std::string(k.name) + ":disable"), k.active_after ? 0 : 1) << k.name;
        // Later cases run more frames in the same world, and without this the node would go on
        // moving itself at each tick.
        m.when.clear();
    }
    EXPECT_EQ(templ->find_child("into_nowhere")->world(), nullptr);
    world.frame(0.1f);  // nothing left that points at the node outside
}

TEST_F(Reentrancy, CopyingANodeUnderItselfCopiesItOnce) {
    Node& box = world.root().add_child("box");
    Node& lid = box.add_child("lid");
    auto& l = box.add<Linked>();
    l.other = &lid;
    l.number = 7;
    // Source and parent are the same node, so the copy is added to the very list of children being
    // copied. Copying what is found there on the way would never end.
    Node& copy = world.instantiate(box, box);
    ASSERT_EQ(box.child_count(), 2);
    EXPECT_EQ(box.child(1), &copy);
    ASSERT_EQ(copy.child_count(), 1) << "the copy holds the lid only, not a copy of itself";
    EXPECT_EQ(copy.child(0)->name(), "lid");
    auto* cl = copy.get<Linked>();
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(cl->number, 7);
    EXPECT_EQ(cl->other.get(), copy.child(0)) << "a reference inside the copied tree points at the copy";
    EXPECT_EQ(l.other.get(), &lid);
    // And again, from inside the copy: two levels, still finite.
    Node& inner = world.instantiate(box, *copy.child(0));
    EXPECT_EQ(inner.child_count(), 2);
    // The copy kept the name "box", so the path leads through the second child of `inner` to the
    // lid copied with it.
    EXPECT_EQ(inner.find("box/lid"), inner.child(1)->child(0));
    EXPECT_TRUE(inner.active_in_hierarchy());
}

TEST_F(Reentrancy, ATaskThatHidesItsOwnNodeStopsEvenIfTheNodeComesBack) {
    Node& n = world.root().add_child("blink");
    auto& b = n.add<Blinker>();
    n.set_active(true);
    b.start_task(b.run());
    ASSERT_EQ(b.steps, 1);
    n.set_active(true);  // shown again before the task's next step
    // Five frames of 0.1 s are several times the task's wait, so a task that was still alive would
    // have stepped again.
    for (int i = 0; i < 5; ++i)
        world.frame(0.1f);
    n.set_active(true);
    for (int i = 0; i < 5; ++i)
        world.frame(0.1f);
    EXPECT_EQ(b.steps, 1);
    EXPECT_TRUE(n.active_self());
}

}  // namespace
