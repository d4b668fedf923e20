// Trigger contacts are looked for only around boxes that moved or were resized since the last step:
// every way a box can come to overlap a trigger must still be heard, in a scene big enough that the
// grid has many cells and most boxes are never looked at.
#include <gtest/gtest.h>

#include <functional>

#include "backends/headless/headless_platform.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"

using namespace lk;

namespace {

// Entries stay in the order the callbacks ran, and the tests compare the whole list, so an extra,
// missing or swapped entry fails. It is shared by all scenes, so it must be cleared between
// checks.
std::vector<std::string> g_heard;

class Listener : public Component {
public:
    static void reflect(Reflector<Listener>&) {}
    // The hearer's name comes first: "B>T" means B was told that T entered. One contact leaves two
    // entries when both nodes carry a Listener, and one when only one does.
    void on_trigger_enter(BoxCollider& o) override {
        g_heard.push_back(node().name() + ">" + o.node().name());
    }
    void on_trigger_exit(BoxCollider& o) override {
        g_heard.push_back(node().name() + "<" + o.node().name());
    }
};

// The size is the full width, so a box at (20, 20) covers 19.75 to 20.25 on each axis.
Node& add_box(Node& parent, const std::string& name, Vec2 at, bool trigger = false) {
    Node& n = parent.add_child(name);
    n.set_local_position({at.x, at.y, 0});
    auto& c = n.add<BoxCollider>();
    c.set_size({0.5f, 0.5f});
    c.set_trigger(trigger);
    n.add<Listener>();
    return n;
}

// A trigger "T" at (20, 20), a plain box "B" at (5, 5) under a holder node, and a field of 1600
// quiet boxes (no listener) from (0, 0) to (40, 40).
struct Scene {
    HeadlessPlatform platform;
    World world{platform};
    Node *trigger = nullptr, *box = nullptr, *holder = nullptr;
    std::vector<Node*> field;

    Scene() {
        auto root = std::make_unique<Node>("root");
        // Column is i % 40 and row is i / 40, so f41 stands at (1.5, 1.5). Centres on halves with
        // a width of 0.2 leave whole-number points free: the boxes nearest T end at 19.6 and begin
        // again at 20.4.
        for (int i = 0; i < 1600; ++i) {
            Node& n = root->add_child("f" + std::to_string(i));
            n.set_local_position({static_cast<float>(i % 40) + 0.5f, static_cast<float>(i / 40) + 0.5f, 0});
            n.add<BoxCollider>().set_size({0.2f, 0.2f});
            field.push_back(&n);
        }
        trigger = &add_box(*root, "T", {20, 20}, true);
        holder = &root->add_child("holder");
        box = &add_box(*holder, "B", {5, 5});
        // Moving the unique_ptr hands over ownership without relocating the nodes, so the pointers
        // kept above stay usable.
        world.set_root(std::move(root));
        // One step lets the physics take in the starting places. Clearing afterwards leaves only
        // what a test's own changes cause.
        step();
        g_heard.clear();
    }
    void step() { world.frame(1.0f / 60); }
    // The position is relative to the parent, so for B it is a world position only while the
    // holder stays at the origin.
    void move(Node& n, Vec2 to) { n.set_local_position({to.x, to.y, 0}); }
};

// The act runs on a settled scene, and heard is the exact list expected after the next step.
struct Way {
    const char* name;
    std::function<void(Scene&)> act;
    std::vector<std::string> heard;
};

// The box that changed is told first. When T is the one that moves, the expected order is
// reversed.
const std::vector<std::string> kBoxEnters{"B>T", "T>B"};

const Way kWays[] = {
    {"moved onto it",
     [](Scene& s) {
         s.move(*s.box, {20, 20});
     },
     kBoxEnters},
    {"carried by its parent",
     [](Scene& s) {
         // The holder's 15 plus B's own 5 gives 20 on each axis. B's local position never changes,
         // so watching that alone would miss the contact.
         s.move(*s.holder, {15, 15});
     },
     kBoxEnters},
    {"moved away and back onto it before the step",
     [](Scene& s) {
         // Only the place at the time of the step counts. The stop at (30, 5) must leave no trace,
         // and the final offset of 0.2 and 0.1 from T is well within the 0.5 needed to overlap.
         s.move(*s.box, {30, 5});
         s.move(*s.box, {20.2f, 19.9f});
     },
     kBoxEnters},
    {"moved, its place read, then moved onto it",
     [](Scene& s) {
         // Reading the position between the two moves must not use up the notice that the box has
         // moved.
         s.move(*s.box, {30, 5});
         (void)s.box->position();
         s.move(*s.box, {20, 20});
     },
     kBoxEnters},
    {"grown until it reaches it",
     [](Scene& s) {
         // Half of 31 is 15.5, which reaches from 5 past T's centre at 20. The box now covers
         // hundreds of field boxes as well, but contacts between two plain boxes are not heard.
         s.box->get<BoxCollider>()->set_size({31, 31});
     },
     kBoxEnters},
    {"shifted onto it",
     [](Scene& s) {
         s.box->get<BoxCollider>()->set_offset({15, 15});
     },
     kBoxEnters},
    {"moved while hidden, then shown",
     [](Scene& s) {
         // The list is not cleared between these steps, so anything heard while the box is hidden
         // would also fail the comparison.
         s.box->set_active(false);
         s.step();
         s.move(*s.box, {20, 20});
         s.step();
         s.box->set_active(true);
     },
     kBoxEnters},
    {"the trigger moved onto the box",
     [](Scene& s) {
         s.move(*s.trigger, {5, 5});
     },
     {"T>B", "B>T"}},
    {"the trigger moved past the field's edge and the box after it",
     [](Scene& s) {
         s.move(*s.trigger, {90, -50});
         s.step();
         s.move(*s.box, {90, -50});
     },
     kBoxEnters},
    {"moved along with hundreds of others",
     [](Scene& s) {
         // The shift of 0.01 brings no field box onto T, so B's contact must be the only one found
         // among all the movers.
         for (Node* f : s.field)
             s.move(*f, {f->local_position().x + 0.01f, f->local_position().y});
         s.move(*s.box, {20, 20});
     },
     kBoxEnters},
    {"moved near it but not onto it",
     [](Scene& s) {
         // The centres are 0.8 apart and the half widths add up to 0.5, so a gap of 0.3 remains.
         s.move(*s.box, {20.8f, 20});
     },
     {}},
    {"a quiet box moved onto it",
     [](Scene& s) {
         s.move(*s.field[0], {20, 20});
     },
     {"T>f0"}},
};

}  // namespace

TEST(PhysicsTest, EveryWayOfComingToOverlapATriggerIsHeard) {
    Registry::instance().add<Listener>("Listener");
    for (const Way& way : kWays) {
        // Each way gets its own scene, and building it clears the list, so no way depends on the
        // one before.
        Scene s;
        way.act(s);
        s.step();
        EXPECT_EQ(g_heard, way.heard) << way.name;
        g_heard.clear();
        // The boxes still overlap here, but an enter is told once, not on every step.
        s.step();
        EXPECT_EQ(g_heard, std::vector<std::string>{}) << way.name << ": heard again on a still step";
    }
}

TEST(PhysicsTest, LeavingIsHeardAndOneBoxEnteringTwoTriggersHearsThemInTreeOrder) {
    Scene s;
    Node& root = s.world.root();
    // Earlier in the tree but at the far end of the field: the grid's cells must not decide the order.
    Node& first = add_box(root, "U", {10.2f, 10}, true);
    // U is added after T and the holder, then put first in the tree. It lies to the right of V, so
    // a left-to-right walk of the cells would report V first.
    first.set_sibling_index(0);
    Node& second = add_box(root, "V", {9.8f, 10}, true);
    s.step();
    g_heard.clear();
    s.move(*s.box, {10, 10});
    s.step();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"B>U", "U>B", "B>V", "V>B"}));
    g_heard.clear();
    // U and V share the strip from x 9.95 to 10.05, yet only B is expected to hear V leave: two
    // triggers do not report each other.
    s.move(second, {30, 30});
    s.step();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"B<V", "V<B"}));
    g_heard.clear();
    // Neither change alone would part them. At full size B reaches 10.25 and U now starts at
    // 10.15; shrunk, B ends at 10.05.
    s.box->get<BoxCollider>()->set_size({0.1f, 0.1f});
    s.move(first, {10.4f, 10});
    s.step();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"B<U", "U<B"}));
}

TEST(PhysicsTest, PointQueriesSeeMovedBoxesAtOnceAmongManyStillOnes) {
    Scene s;
    Physics& p = s.world.physics();
    // No step runs in this test after the scene is built, so each answer must reflect moves made
    // since the last frame. A dash means that no box was found.
    auto at = [&](Vec2 q) {
        BoxCollider* c = p.collider_at(q);
        return c ? c->node().name() : std::string("-");
    };
    EXPECT_EQ(at({5, 5}), "B");
    s.move(*s.box, {33.5f, 7.5f});
    EXPECT_EQ(at({5, 5}), "-");
    EXPECT_EQ(at({33.5f, 7.5f}), "B") << "moved onto a cell another box holds";
    s.move(*s.holder, {100, 0});
    EXPECT_EQ(at({133.5f, 7.5f}), "B") << "carried outside the grid's bounds";
    // Moving many boxes makes the grid place them all again; the answers stay the same.
    for (Node* f : s.field)
        s.move(*f, {f->local_position().x, f->local_position().y + 100});
    // f0 went from y 0.5 to 100.5, so it must be found there and its old place must be empty.
    EXPECT_EQ(at({0.5f, 100.5f}), "f0");
    EXPECT_EQ(at({0.5f, 0.5f}), "-");
    EXPECT_EQ(at({133.5f, 7.5f}), "B");
}
