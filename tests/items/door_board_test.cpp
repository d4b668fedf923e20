/*
 * Runs doors, boards and property snapshots in a live headless scene and checks node states,
 * `Global` flags, the save file and the log. A test sets flags, inventory and `extra` first,
 * because `go_live` builds the scene and calls `extra` while doing so; taps, drags and time steps
 * follow. `restart` throws the world away and builds it again through the same `extra` on the same
 * save folder, so what still holds afterwards came from the save. Node pointers do not survive
 * that step and have to be looked up again by path.
 */
#include "items_fixture.h"

using namespace items_test;

namespace {
// The digits in `name` pick the entry in `Global::door_arr`: "door7" sets `door_arr[7]`. No
// collider is added here, so the tests also depend on the door getting one when the scene starts.
// Both children are left active, which means a hidden "object" seen later is the work of
// `Door_script`.
lk::Node& add_door(lk::Node& root, const std::string& name, lk::Vec3 at = {-300, -200, 0}) {
    auto& d = root.find_child("Bg1")->add_child(name);
    d.set_local_position(at);
    d.set_local_scale({100, 100, 1});
    d.add<Door_script>();
    d.add_child("panel");
    d.add_child("object");
    return d;
}

// Each suite needs its own type: `ItemsFixture` names its temp folder after the suite, so `Doors`
// and `Boards` never share a save file.
struct Doors : ItemsFixture {};
struct Boards : ItemsFixture {};
struct PropertyRecord : ItemsFixture {};
}  // namespace

TEST_F(Doors, APlainDoorOpensOnceAndStaysOpenAfterARestart) {
    extra = [](lk::Node& root) {
        auto& d = add_door(root, "door7");
        auto& hidden = root.find_child("Bg1")->add_child("hidden");
        d.get<Door_script>()->hide_arr = {&hidden};
    };
    go_live();
    lk::Node* door = node("Bg1/door7");
    ASSERT_NE(door->get<lk::BoxCollider>(), nullptr);  // given one at start
    EXPECT_TRUE(door->find_child("panel")->active_self());
    EXPECT_FALSE(door->find_child("object")->active_self());
    tap(*door);
    EXPECT_TRUE(Global::door_arr[7]);
    EXPECT_TRUE(played("Dooropen_snd.wav"));
    EXPECT_EQ(Global::progress_count, 1);
    EXPECT_FALSE(door->get<lk::BoxCollider>()->enabled());
    // The flag, the sound and the disabled collider are checked straight after the tap; the swap
    // of "panel" for "object" is given one more frame.
    frame();
    EXPECT_TRUE(door->find_child("object")->active_self());
    EXPECT_FALSE(node("Bg1/hidden")->active_self());

    // The old `door` pointer dies with the world here, hence the new lookup.
    restart();
    door = node("Bg1/door7");
    EXPECT_TRUE(door->find_child("object")->active_self());
    EXPECT_FALSE(door->find_child("panel")->active_self());
    auto* box = door->get<lk::BoxCollider>();
    // A door that is already open may have no collider or a disabled one; either way it takes no
    // press.
    EXPECT_TRUE(box == nullptr || !box->enabled());
    EXPECT_FALSE(node("Bg1/hidden")->active_self());
    // Still 1: restoring an open door must not count as progress a second time.
    EXPECT_EQ(Global::progress_count, 1);
}

// One table for three ways of opening. Slide and skew doors are recorded in `door_arr` and the
// save, while a looping door just toggles and is forgotten on restart.
TEST_F(Doors, EveryVariantAfterAPressAndAfterARestart) {
    enum class Kind { slide, skew, loop };
    struct Case {
        Kind kind;
        int presses;
        bool recorded;
        bool object_shown_by_scale;  // "object" at full width, "panel" squashed
    };
    // A looping door flips on each press, so three presses end with "object" wide and two end back
    // at "panel". Neither run is recorded.
    const Case cases[] = {
        {Kind::slide, 1, true, false},
        {Kind::skew, 1, true, true},
        {Kind::loop, 3, false, true},
        {Kind::loop, 2, false, false},
    };
    for (const Case& c : cases) {
        // Kind and press count make a readable trace number: loop with 3 presses gives 2 * 10 + 3
        // = 23.
        SCOPED_TRACE(static_cast<int>(c.kind) * 10 + c.presses);
        // Every row uses door 4, so without an empty folder and fresh state an earlier row's
        // opened door would leak into the next.
        new_game_folder();
        // Capturing `c` by reference works because both builds, in `go_live` and in `restart`,
        // happen within the same pass of the loop.
        extra = [&](lk::Node& root) {
            auto& d = add_door(root, "door4");
            auto& ds = *d.get<Door_script>();
            if (c.kind == Kind::slide) {
                auto& part = root.find_child("Bg1")->add_child("curtain");
                ds.move_clip = &part;
                ds.moveX = 2;
            }
            ds.skew_effect = c.kind == Kind::skew;
            ds.loop_skew_effect = c.kind == Kind::loop;
        };
        go_live();
        lk::Node* door = node("Bg1/door4");
        if (c.kind != Kind::slide) {
            // Skew and loop doors start with "object" squashed to zero width, ready to be widened
            // by a press.
            EXPECT_EQ(door->find_child("object")->local_scale().x, 0);
        }
        const std::string before = saved();
        for (int i = 0; i < c.presses; ++i) {
            tap(*door);
            // Lets the movement finish before the next tap or the width checks.
            run_for(0.7f);
        }
        EXPECT_EQ(Global::door_arr[4], c.recorded);
        // The raw bytes of the save file are compared, so a looping door must not cause any change
        // in it.
        EXPECT_EQ(saved() != before, c.recorded);
        if (c.kind == Kind::slide) {
            EXPECT_NEAR(node("Bg1/curtain")->local_position().x, 2, 1e-4);
            EXPECT_NEAR(node("Bg1/curtain")->local_position().y, 0, 1e-4);
        } else {
            EXPECT_NEAR(door->find_child("object")->local_scale().x, c.object_shown_by_scale ? 1 : 0, 1e-4);
            EXPECT_NEAR(door->find_child("panel")->local_scale().x, c.object_shown_by_scale ? 0 : 1, 1e-4);
        }

        restart();
        door = node("Bg1/door4");
        // Only the two frames of `go_live` have run, so the curtain has to be put at its end place
        // at start, not moved there over time.
        if (c.kind == Kind::slide) {
            EXPECT_EQ(node("Bg1/curtain")->local_position(), (lk::Vec3{2, 0, 0}));
        }
        if (c.recorded) {
            EXPECT_TRUE(door->find_child("object")->active_self());
            EXPECT_FALSE(door->find_child("panel")->active_self());
        } else {
            // This holds even after three presses, when "object" was showing before the restart.
            EXPECT_TRUE(door->find_child("panel")->active_self());
            EXPECT_EQ(door->find_child("object")->local_scale().x, 0);
        }
    }
}

TEST_F(Doors, AZoomDoorOpensOnlyInsideAZoomView) {
    extra = [](lk::Node& root) { add_door(root, "door9").get<Door_script>()->zooming = true; };
    go_live();
    tap(*node("Bg1/door9"));
    EXPECT_FALSE(Global::door_arr[9]);
    // The same door in the same scene now opens, so the zoom flag alone makes the difference.
    Global::zoom = true;
    tap(*node("Bg1/door9"));
    EXPECT_TRUE(Global::door_arr[9]);
}

TEST_F(Doors, ALoopingDoorTakesItsItemOnTheFirstPressOnly) {
    give({5});
    extra = [](lk::Node& root) {
        auto& ds = *add_door(root, "door3").get<Door_script>();
        ds.loop_skew_effect = true;
        ds.iobj_remove = 5;
        ds.saw_another_hint = 12;
    };
    go_live();
    tap(*node("Bg1/door3"));
    EXPECT_FALSE(Global::inv_arr.contains(5));
    EXPECT_TRUE(Global::seen_arr[12]);
    // No error yet, which ties the one expected below to the second press.
    EXPECT_FALSE(logged(lk::LogLevel::error, "inventry obj remove problem....5"));
    run_for(0.7f);
    tap(*node("Bg1/door3"));
    // The door asks for item 5 again, but it is no longer held, and the failed removal is logged.
    EXPECT_TRUE(logged(lk::LogLevel::error, "inventry obj remove problem....5"));
}

// "flap" has no digits to pick a `door_arr` entry. The two taps must still toggle "object" to
// width 1 and back to 0, with no error logged at any point.
TEST_F(Doors, ALoopingDoorNeedsNoNumber) {
    extra = [](lk::Node& root) { add_door(root, "flap").get<Door_script>()->loop_skew_effect = true; };
    go_live();
    lk::Node* flap = node("Bg1/flap");
    for (float object_width : {1.0f, 0.0f}) {
        tap(*flap);
        run_for(0.7f);
        EXPECT_NEAR(flap->find_child("object")->local_scale().x, object_width, 1e-4);
    }
    for (auto& line : log->lines)
        EXPECT_NE(line.level, lk::LogLevel::error) << line.text;
}

// board1 waits only for 7, which is set, so it starts finished. board2 waits for 20, 21 and 22
// with only 21 set, so it starts partly filled.
TEST_F(Boards, BoardsArePreparedFromSavedFlags) {
    Global::hit_arr.set(7);
    Global::hit_arr.set(21);
    extra = [](lk::Node& root) {
        auto& bg = *root.find_child("Bg1");
        auto& single = bg.add_child("board1");
        single.add<lk::BoxCollider>();
        single.add<HitScript>().hit_arr = {7};
        single.add_child("panel").add_child("7").add<lk::Sprite>();
        single.add_child("object").set_active(false);
        auto& hidden = bg.add_child("cover");
        auto& shown = bg.add_child("reveal");
        shown.set_active(false);
        single.get<HitScript>()->hide_arr = {&hidden};
        single.get<HitScript>()->show_arr = {&shown};

        auto& multi = bg.add_child("board2");
        multi.add<lk::BoxCollider>();
        multi.add<HitScript>().hit_arr = {20, 21, 22};
        auto& panel = multi.add_child("panel");
        for (int k : {20, 21, 22})
            panel.add_child(std::to_string(k)).add<lk::Sprite>();
        // Only slot 21 brings a collider; those checked on 20 and 22 must have been added by the
        // board.
        panel.find_child("21")->add<lk::BoxCollider>();
        multi.add_child("object");
    };
    go_live();
    EXPECT_TRUE(node("Bg1/board1/object")->active_self());
    EXPECT_FALSE(node("Bg1/board1/panel")->active_self());
    EXPECT_FALSE(node("Bg1/board1")->get<lk::BoxCollider>()->enabled());
    EXPECT_FALSE(node("Bg1/cover")->active_self());
    EXPECT_TRUE(node("Bg1/reveal")->active_self());

    EXPECT_TRUE(node("Bg1/board2/panel")->active_self());
    EXPECT_FALSE(node("Bg1/board2/object")->active_self());
    // The board's own collider is off although pieces are missing; the open slots carry trigger
    // colliders of their own.
    EXPECT_FALSE(node("Bg1/board2")->get<lk::BoxCollider>()->enabled());
    for (int k : {20, 22}) {
        lk::Node* slot = node("Bg1/board2/panel/" + std::to_string(k));
        EXPECT_FALSE(slot->get<lk::Sprite>()->enabled());
        EXPECT_EQ(slot->tag, "Finish");
        ASSERT_NE(slot->get<lk::BoxCollider>(), nullptr);
        EXPECT_TRUE(slot->get<lk::BoxCollider>()->is_trigger());
        EXPECT_EQ(slot->get<lk::BoxCollider>()->size(), (lk::Vec2{0.05f, 0.05f}));
    }
    // A filled slot is the reverse of an open one: picture shown, collider off.
    lk::Node* done = node("Bg1/board2/panel/21");
    EXPECT_TRUE(done->get<lk::Sprite>()->enabled());
    EXPECT_FALSE(done->get<lk::BoxCollider>()->enabled());
}

// Both flags are set, so the boards would count as finished by flags alone. board5 lacks slot 31
// and board6 has no panel at all.
TEST_F(Boards, MissingSlotsAreReportedAndLeaveTheBoardUnfinished) {
    Global::hit_arr.set(30);
    Global::hit_arr.set(31);
    extra = [](lk::Node& root) {
        auto& bg = *root.find_child("Bg1");
        auto& a = bg.add_child("board5");
        a.add<HitScript>().hit_arr = {30, 31};
        a.add_child("panel").add_child("30").add<lk::Sprite>();
        a.add_child("object");
        auto& b = bg.add_child("board6");
        b.add<HitScript>().hit_arr = {30, 31};
    };
    go_live();
    EXPECT_TRUE(logged(lk::LogLevel::error, "Board5..hit_object..31...missing"));
    EXPECT_TRUE(logged(lk::LogLevel::error, "Board6..Panel...Missing.."));
    EXPECT_TRUE(node("Bg1/board5/panel")->active_self());
    EXPECT_FALSE(node("Bg1/board5/object")->active_self());
}

// With an empty `hit_arr` no piece is outstanding, which could pass for a finished board. It must
// be reported instead, and "reveal" and "object" stay hidden.
TEST_F(Boards, ABoardThatWaitsForNothingIsReportedAndRevealsNothing) {
    extra = [](lk::Node& root) {
        auto& bg = *root.find_child("Bg1");
        auto& b = bg.add_child("board9");
        b.add<lk::BoxCollider>();
        auto& reveal = bg.add_child("reveal");
        reveal.set_active(false);
        b.add<HitScript>().show_arr = {&reveal};
        b.add_child("panel");
        b.add_child("object").set_active(false);
    };
    go_live();
    EXPECT_TRUE(logged(lk::LogLevel::error, "Board9..hit_arr...empty.."));
    EXPECT_FALSE(node("Bg1/reveal")->active_self());
    EXPECT_FALSE(node("Bg1/board9/object")->active_self());
    EXPECT_FALSE(node("Bg1/board9")->get<lk::BoxCollider>()->enabled());
}

TEST_F(Boards, AKeptPanelShowsItsPlacedPiecesWhenFinished) {
    Global::hit_arr.set(40);
    Global::hit_arr.set(41);
    extra = [](lk::Node& root) {
        auto& b = root.find_child("Bg1")->add_child("board8");
        auto& hs = b.add<HitScript>();
        hs.hit_arr = {40, 41};
        // Keeps the panel on a finished board, where board1 above hides its own. The pieces then
        // have to be visible in it.
        hs.Panel_Active = true;
        auto& panel = b.add_child("panel");
        for (int k : {40, 41})
            panel.add_child(std::to_string(k)).add<lk::Sprite>();
    };
    go_live();
    EXPECT_TRUE(node("Bg1/board8/panel")->active_self());
    for (int k : {40, 41})
        EXPECT_TRUE(node("Bg1/board8/panel/" + std::to_string(k))->get<lk::Sprite>()->enabled());
}

TEST_F(PropertyRecord, TheSnapshotIsTakenOnTheFirstActiveFrameAndKeepsTheNumbers) {
    struct Case {
        const char* name;
        bool sprite;
        int scene_sort_order;
        lk::Vec3 rotation;
        int expected_sort_order;
        lk::Vec3 expected_rotation;
    };
    // Without a sprite the order set in the scene stays, 7 in "kept_order"; with one, the sprite's
    // order 4 replaces the 7. Rotation is recorded in the 0 to 360 form, so -10 becomes 350.
    const Case cases[] = {
        {"plain", false, 0, {0, 0, 0}, 0, {0, 0, 0}},
        {"kept_order", false, 7, {0, 0, 0}, 7, {0, 0, 0}},
        {"turned", false, 0, {0, 0, 350}, 0, {0, 0, 350}},
        {"turned_back", false, 0, {0, 0, -10}, 0, {0, 0, 350}},
        {"sprite", true, 7, {0, 0, 0}, 4, {0, 0, 0}},
    };
    extra = [&](lk::Node& root) {
        auto& panel = root.add_child("panel");
        // Hidden from the start, so the frames run by `go_live` take no snapshot and the later
        // move of "plain" to {9, 9, 0} can still be recorded.
        panel.set_active(false);
        for (const Case& c : cases) {
            auto& n = panel.add_child(c.name);
            n.set_local_rotation(c.rotation);
            n.set_local_position({1, 2, 3});
            n.set_local_scale({2, 3, 1});
            if (c.sprite) n.add<lk::Sprite>().order = 4;
            auto& p = n.add<Property>();
            p.sort_order = c.scene_sort_order;
            p.val = 5;
            p.id = "b_num";
        }
    };
    go_live();
    lk::Node* panel = node("panel");
    // Layout changes while hidden are part of the snapshot: it is taken when first shown.
    panel->find_child("plain")->set_local_position({9, 9, 0});
    panel->set_active(true);
    frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* p = panel->find_child(c.name)->get<Property>();
        EXPECT_EQ(p->sort_order, c.expected_sort_order);
        EXPECT_EQ(p->rotation, c.expected_rotation);
        EXPECT_EQ(p->scale, (lk::Vec3{2, 3, 1}));
        // `val` and `id` are not read from the node, so the snapshot must leave them alone.
        EXPECT_EQ(p->val, 5);
        EXPECT_EQ(p->id, "b_num");
    }
    EXPECT_EQ(panel->find_child("plain")->get<Property>()->position, (lk::Vec3{9, 9, 0}));
    EXPECT_EQ(panel->find_child("sprite")->get<Property>()->position, (lk::Vec3{1, 2, 3}));

    // Added at run time to a node without a sprite: defaults, and an empty key rather than none.
    auto& added = panel->add_child("added").add<Property>();
    frame();
    EXPECT_EQ(added.sort_order, 0);
    EXPECT_TRUE(added.id.empty());
    EXPECT_EQ(added.scale, (lk::Vec3{1, 1, 1}));
}

TEST_F(Doors, ADoorTakesTheItemItConsumesDroppedOnIt) {
    // The crate and its crowbar: the drop opens the door as a press would; any other item comes back.
    give({7, 5});
    extra = [](lk::Node& root) { add_door(root, "door15").get<Door_script>()->iobj_remove = 5; };
    go_live();
    drag_to(*icon(7), *node("Bg1/door15"));
    EXPECT_FALSE(Global::door_arr[15]);
    EXPECT_TRUE(Global::inv_arr.contains(7));
    // Local zero is the icon's place within its slot, so the refused item is back in the bar.
    EXPECT_EQ(icon(7)->local_position(), (lk::Vec3{0, 0, 0}));
    // `icon(5)` is looked up only now, after the first drag, so it reflects the bar as that drag
    // left it.
    drag_to(*icon(5), *node("Bg1/door15"));
    EXPECT_TRUE(Global::door_arr[15]);
    EXPECT_FALSE(Global::inv_arr.contains(5));
    EXPECT_TRUE(played("Dooropen_snd.wav"));
    run_for(0.5f);
    EXPECT_TRUE(node("Bg1/door15/object")->active_self());
    // `icon` skips slots waiting to be destroyed, so null means no live slot shows item 5.
    EXPECT_FALSE(icon(5));
}
