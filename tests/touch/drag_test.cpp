// Dragging an item from the bar on the shipped game: on a touch screen the item rides above the
// finger, so the finger hides neither it nor the target; with a mouse it stays under the pointer.
// Either way the target the drop would land on is marked, and the drop lands under the finger.
#include <gtest/gtest.h>

#include "app/game_session.h"
#include "backends/headless/replay.h"
#include "core/global.h"
#include "platform/core/node.h"
#include "platform/core/probes.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/render/visuals.h"
#include "support/shipped_game.h"

namespace {

class Drag : public lk::test::ShippedGame {
protected:
    void SetUp() override {
        open("touch_drag");
        if (HasFatalFailure()) return;
        play(
            "wait 0.1\ntap Title/Play_Page/New\ntap Title/inst/Start\nwait 0.3\n"
            "tap Bg1/obj1\nwait 1.2\ntap Bg1/obj3\nwait 1.2\nexpect inv_arr=0,0,0,0,0,1,3");
    }
    lk::World& world() { return session_->world(); }
    lk::Input& input() { return world().input(); }
    lk::Node* node(const std::string& path) { return world().root().find(path); }
    lk::Vec2 centre(lk::Node& n) { return n.get<lk::BoxCollider>()->world_center(); }

    // Presses the item's icon at its centre and moves the pointer onto `target` in small steps.
    lk::Node& drag_onto(int item, lk::Node& target) {
        lk::Node* icon = lk::resolve_item(world(), item);
        EXPECT_NE(icon, nullptr);
        const lk::Vec2 from = centre(*icon), to = centre(target);
        input().pointer_move(input().to_window(from));
        input().pointer_down(input().to_window(from));
        play("wait 0.05");
        for (int i = 1; i <= 10; ++i) {
            const float t = i / 10.0f;
            input().pointer_move(
                input().to_window({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}));
            play("wait 0.02");
        }
        play("wait 0.1");
        return *icon;
    }
    void release() {
        input().pointer_up(input().pointer_window());
        play("wait 0.1");
    }
    // The mark's corners, when shown, lie around the target's box.
    bool marked(lk::Node& target) {
        lk::Node* mark = node("inventory/drop_mark");
        if (!mark) return false;
        lk::Vec2 k[4];
        target.get<lk::BoxCollider>()->world_corners(k);
        int around = 0;
        for (const char* corner : {"tl", "tr", "bl", "br"}) {
            lk::Node* c = mark->find_child(corner);
            if (!c || !c->active_in_hierarchy()) return false;
            const lk::Vec3 p = c->position();
            for (auto& q : k)
                if (std::abs(p.x - q.x) < 0.3f && std::abs(p.y - q.y) < 0.3f) ++around;
        }
        return around == 4;
    }
};

TEST_F(Drag, WithAMouseTheItemStaysUnderThePointer) {
    lk::Node& lock = *node("Bg1/board1");
    lk::Node& can = drag_onto(3, lock);  // the oil can does not fit the cupboard's lock
    const lk::Vec2 pointer = input().pointer_world();
    EXPECT_NEAR(can.position().x, pointer.x, 0.05f);
    EXPECT_NEAR(can.position().y, pointer.y, 0.05f);
    EXPECT_TRUE(marked(lock)) << "the target under the pointer is marked";
    release();
    EXPECT_FALSE(marked(lock)) << "the mark goes with the drag";
    EXPECT_FALSE(Global::hit_arr[1]);
}

TEST_F(Drag, OnATouchScreenTheItemRidesAboveTheFingerAndLandsUnderIt) {
    lk::Node& lock = *node("Bg1/board1");
    play("fingers 1");
    lk::Node& key = drag_onto(1, lock);
    const lk::Vec2 finger = input().pointer_world();
    const float height = key.get<lk::Sprite>()->local_size().y * key.lossy_scale().y;
    EXPECT_NEAR(key.position().x, finger.x, 0.05f);
    EXPECT_GT(key.position().y - finger.y, 0.9f * height) << "drawn about its own height above the finger";
    EXPECT_LT(key.position().y - finger.y, 2.0f * height);
    EXPECT_TRUE(marked(lock)) << "the target under the finger is marked";
    release();
    play("fingers 0\nwait 0.6\nexpect hit_arr[1]=true\nexpect inv_arr=0,0,0,0,0,3");
    EXPECT_FALSE(marked(lock));
}

// Above the finger, the item may overlap a target the finger is not on: the drop goes by the finger.
TEST_F(Drag, ATouchDropGoesByTheFingerNotByTheRaisedItem) {
    lk::Node& lock = *node("Bg1/board1");
    play("fingers 1");
    lk::Node* icon = lk::resolve_item(world(), 1);
    ASSERT_NE(icon, nullptr);
    // The finger stops a little below the lock, where the raised key covers the lock's bottom edge.
    lk::Vec2 k[4];
    lock.get<lk::BoxCollider>()->world_corners(k);
    const lk::Vec2 below{centre(lock).x, k[0].y - 0.3f};
    const lk::Vec2 from = centre(*icon);
    input().pointer_move(input().to_window(from));
    input().pointer_down(input().to_window(from));
    play("wait 0.05");
    for (int i = 1; i <= 10; ++i) {
        const float t = i / 10.0f;
        input().pointer_move(
            input().to_window({from.x + (below.x - from.x) * t, from.y + (below.y - from.y) * t}));
        play("wait 0.02");
    }
    play("wait 0.1");
    ASSERT_GT(icon->position().y + 0.2f, k[0].y) << "the raised key reaches into the lock";
    EXPECT_FALSE(marked(lock));
    release();
    play("fingers 0\nwait 0.6\nexpect hit_arr[1]=false\nexpect inv_arr=0,0,0,0,0,1,3");
}

}  // namespace
