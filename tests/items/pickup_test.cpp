/*
 * Presses collectable items in a running world and checks the inventory, the flags and the timed
 * effects that follow. Every test stores a scene builder in extra before go_live, since the items
 * have to be there when the world starts. A press changes the lists at once, while the flight to
 * the bar keeps input shut for about a second, so later presses depend on run_for having passed
 * that time. Game state sits in static members of Global, which lets a test read it directly and
 * compare it again after a restart.
 */
#include <limits>

#include "items_fixture.h"

using namespace items_test;

namespace {
// A room item "obj" + n in Bg1 at design x, with a collider and a picture.
lk::Node& add_item(lk::Node& root, const std::string& name, float x, effectz effect = effectz::None) {
    // Bg1 has to exist under root already, because the result of find_child is dereferenced
    // without a check.
    auto& n = root.find_child("Bg1")->add_child(name);
    n.set_local_position({x, -100, 0});
    n.set_local_scale({100, 100, 1});
    n.add<lk::BoxCollider>();
    // Under the node's scale of 100, this 1 by 1 sprite covers 100 by 100 units of Bg1.
    n.add<lk::Sprite>().size = {1, 1};
    n.add<Object_Collect>().appear_effect = effect;
    return n;
}

struct Pickup : ItemsFixture {};
}  // namespace

TEST_F(Pickup, TakingAnItemAppendsSavesAndSurvivesARestart) {
    extra = [](lk::Node& root) { add_item(root, "obj7", -400); };
    go_live();
    lk::Node* item = node("Bg1/obj7");
    ASSERT_NE(item, nullptr);
    press(*item);

    // The five zeros are the empty slots a new game has, so the first item taken becomes the sixth
    // entry.
    EXPECT_EQ(Global::inv_arr.values(), (std::vector<int>{0, 0, 0, 0, 0, 7}));
    EXPECT_TRUE(Global::obj_arr[7]);
    EXPECT_EQ(Global::progress_count, 1);
    EXPECT_EQ(Global::tween_val, 7);
    EXPECT_FALSE(Global::mouse_enabled);
    EXPECT_TRUE(played("objtake_snd.wav"));
    // The room's node goes at once, and Fly/7 is the picture seen during the flight.
    EXPECT_EQ(node("Bg1/obj7"), nullptr);
    EXPECT_TRUE(node("Fly/7")->active_self());

    // The input gate opens about 1.0 s after the press, once the new slot is in place.
    run_for(0.9f);
    EXPECT_FALSE(Global::mouse_enabled);
    // The waits add up to 0.9 and then 1.1 s, which brackets the opening of the gate at about 1.0
    // s.
    run_for(0.2f);
    EXPECT_TRUE(Global::mouse_enabled);
    EXPECT_EQ(Global::tween_val, 0);
    EXPECT_FALSE(node("Fly/7")->active_self());
    EXPECT_FALSE(node("Box")->active_self());
    auto slots = bar();
    ASSERT_EQ(slots.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(slots[static_cast<std::size_t>(i)].first, 0);
        // Slots are 1.21 apart and the newest sits at 0, so slot 0 is at -6.05 and slot 4 at
        // -1.21.
        EXPECT_NEAR(slots[static_cast<std::size_t>(i)].second, -1.21f * static_cast<float>(5 - i), 1e-4);
    }
    EXPECT_EQ(slots[5].first, 7);
    EXPECT_NEAR(slots[5].second, 0, 1e-6);

    restart();
    // After a restart the item must be in the bar and not in the room as well, or it could be
    // taken twice.
    EXPECT_EQ(node("Bg1/obj7"), nullptr);
    EXPECT_EQ(Global::inv_arr.values(), (std::vector<int>{0, 0, 0, 0, 0, 7}));
    ASSERT_NE(icon(7), nullptr);
    EXPECT_NEAR(icon(7)->parent()->local_position().y, 0, 1e-6);
}

TEST_F(Pickup, ASecondPressWhileAnItemFliesIsIgnored) {
    extra = [](lk::Node& root) {
        add_item(root, "obj7", -400);
        add_item(root, "obj9", -100);
    };
    go_live();
    press(*node("Bg1/obj7"));
    // 0.2 s is well inside the flight of about 1 s, so the second press meets a closed input gate.
    run_for(0.2f);
    press(*node("Bg1/obj9"));
    EXPECT_EQ(Global::inv_arr.values(), (std::vector<int>{0, 0, 0, 0, 0, 7}));
    EXPECT_FALSE(Global::obj_arr[9]);
    // The refused item has to be still in the room, because it is pressed again below.
    ASSERT_NE(node("Bg1/obj9"), nullptr);

    run_for(1.0f);  // the first one has landed
    press(*node("Bg1/obj9"));
    EXPECT_EQ(Global::inv_arr.values(), (std::vector<int>{0, 0, 0, 0, 0, 7, 9}));
}

TEST_F(Pickup, ItemThreeSettlesZoomFourAndNamesWithoutObjAreIgnored) {
    extra = [](lk::Node& root) {
        add_item(root, "obj3", -400);
        add_item(root, "key5", -100);
    };
    go_live();
    // key5 has the same collider and component as obj3, so only its name can account for the
    // ignored press.
    press(*node("Bg1/key5"));
    EXPECT_EQ(Global::inv_arr.size(), 5);
    EXPECT_TRUE(Global::mouse_enabled);

    press(*node("Bg1/obj3"));
    // Item 3 sets flag 4, and index 3 is checked too, so that using the item's own number as the
    // index would fail here.
    EXPECT_TRUE(Global::code_arr[4]);
    EXPECT_FALSE(node("Bg1/zoom4")->get<lk::BoxCollider>()->enabled());
    EXPECT_FALSE(Global::code_arr[3]);
}

TEST_F(Pickup, PressesAreIgnoredWhileAMenuIsOpenOrInputIsOff) {
    extra = [](lk::Node& root) { add_item(root, "obj7", -400); };
    go_live();
    // The unary plus turns each lambda into a plain function pointer. Two lambdas have different
    // types, and the braced list could not be deduced without it.
    for (auto lock : {+[] { Global::menu_open = true; }, +[] { Global::mouse_enabled = false; }}) {
        // Both flags go back to the open state first, so exactly one lock is on in each round.
        Global::menu_open = false;
        Global::mouse_enabled = true;
        lock();
        press(*node("Bg1/obj7"));
        EXPECT_FALSE(Global::obj_arr[7]);
        EXPECT_EQ(Global::inv_arr.size(), 5);
    }
}

TEST_F(Pickup, ItemsListedForRemovalLeaveWhenTheItemIsTaken) {
    extra = [](lk::Node& root) {
        auto& n = add_item(root, "obj7", -400);
        n.get<Object_Collect>()->iobj_remove = "4";
    };
    // Item 4 is pushed before the world starts, behind the five empty slots. Taking item 7 must
    // then leave 7 in the sixth place, with 4 gone.
    Global::inv_arr.push_back(4);
    go_live();
    press(*node("Bg1/obj7"));
    run_for(0.6f);
    EXPECT_EQ(Global::inv_arr.values(), (std::vector<int>{0, 0, 0, 0, 0, 7}));
}

TEST_F(Pickup, EntranceEffectsPlayOncePerGame) {
    struct Case {
        effectz effect;
        bool hidden_first;   // the item waits for its entrance
        float pop_in_after;  // seconds until it shows
        const char* template_name;
    };
    const Case cases[] = {
        {effectz::Thunder1, true, 2.6f, "ThunderTemplate"},
        {effectz::BlueStar, true, 0.0f, "StarTemplate"},
        {effectz::Ground, false, 0, nullptr},
        {effectz::Blast, false, 0, nullptr},
        {effectz::None, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.effect));
        // The record of a played entrance survives a restart, so each case needs its own save
        // folder to see item 8 appear for the first time.
        new_game_folder();
        // The builder captures c by reference, which holds because go_live and restart both run
        // inside this loop pass.
        extra = [&](lk::Node& root) {
            auto& bg2 = root.add_child("Bg2");
            // The view starts hidden so that the entrance waits until the test shows it.
            bg2.set_active(false);
            auto& n = bg2.add_child("obj8");
            n.set_local_position({100, 0, 0});
            n.add<lk::Sprite>().size = {1, 1};
            n.add<lk::BoxCollider>();
            n.add<Object_Collect>().appear_effect = c.effect;
        };
        go_live();
        auto copies = [&] {
            int k = 0;
            // Cases without a template have a null name, which counts as zero copies and is not
            // compared.
            if (c.template_name)
                for (auto& ch : world->root().children())
                    k += ch->name() == c.template_name ? 1 : 0;
            return k;
        };
        node("Bg2")->set_active(true);  // the view is shown for the first time
        frame();
        lk::Node* item = node("Bg2/obj8");
        ASSERT_NE(item, nullptr);
        // Only the effects that hide the item first mark its entrance as played.
        EXPECT_EQ(Global::obj_eff_arr1[8], c.hidden_first);
        if (c.hidden_first) {
            EXPECT_FALSE(item->active_self());
            EXPECT_EQ(copies(), 2);  // the template and its copy under the root
            // Thunder1 is still hidden at 2.5 s and shown at 2.7 s. BlueStar has no wait, so it
            // skips this check and must show within the 0.2 s below.
            if (c.pop_in_after > 0) {
                run_for(c.pop_in_after - 0.1f);
                EXPECT_FALSE(item->active_self());
            }
            run_for(0.2f);
            EXPECT_TRUE(item->active_self());
            run_for(0.8f);
            // The builder sets no scale and a height of 0, so 1 and 0 are the resting values the
            // pop-in must return to.
            EXPECT_NEAR(item->local_scale().x, 1, 1e-4);
            EXPECT_NEAR(item->local_position().y, 0, 1e-4);
            EXPECT_NEAR(item->get<lk::Sprite>()->alpha(), 1, 1e-4);
        } else {
            EXPECT_TRUE(item->active_self());
        }

        restart();
        node("Bg2")->set_active(true);
        frame();
        EXPECT_TRUE(node("Bg2/obj8")->active_self());
        if (c.template_name) {
            // Only the template is left under the root, so showing the view again made no new
            // copy.
            EXPECT_EQ(copies(), 1);
        }
    }
}

TEST_F(Pickup, PopInGrowsFromThirtyPercentWhileDroppingIntoPlace) {
    extra = [](lk::Node& root) {
        auto& n = root.find_child("Bg1")->add_child("obj8");
        n.set_local_position({100, 20, 0});
        n.set_local_scale({2, 2, 1});
        n.add<lk::Sprite>().size = {1, 1};
        n.add<Object_Collect>().appear_effect = effectz::BlueStar;
    };
    go_live();
    lk::Node* item = node("Bg1/obj8");
    run_for(0.2f);  // pop-in began on the frame after the entrance
    EXPECT_TRUE(item->active_self());
    float sx = item->local_scale().x;
    // The resting scale is 2, so thirty percent of it is 0.6. At 0.2 s the item must be past that
    // start and still short of full size.
    EXPECT_GT(sx, 0.6f);
    EXPECT_LT(sx, 2.0f);
    EXPECT_GT(item->local_position().y, 20);
    EXPECT_LT(item->local_position().y, 20.5f);
    run_for(0.7f);
    EXPECT_NEAR(item->local_scale().x, 2, 1e-4);
    // The depth scale stays 1 while x grows to 2, so the end scale comes from the node's own
    // values for each axis.
    EXPECT_NEAR(item->local_scale().z, 1, 1e-4);
    EXPECT_NEAR(item->local_position().y, 20, 1e-4);
}

TEST_F(Pickup, TheProgressCounterStopsAtItsLargestValue) {
    extra = [](lk::Node& root) { add_item(root, "obj7", -400); };
    go_live();
    // One more step from here would overflow a signed integer, which is undefined in C++, so the
    // count has to stay where it is.
    Global::progress_count = std::numeric_limits<std::int32_t>::max();
    press(*node("Bg1/obj7"));
    EXPECT_EQ(Global::progress_count, std::numeric_limits<std::int32_t>::max());
}
