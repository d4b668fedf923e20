#include "items_fixture.h"

using namespace items_test;

namespace {
struct Bar : ItemsFixture {};

// Item 7 lying in the first room, ready to be picked up.
void add_item7_to_room(lk::Node& root) {
    auto& n = root.find_child("Bg1")->add_child("obj7");
    n.set_local_position({-400, -100, 0});
    n.set_local_scale({100, 100, 1});
    n.add<lk::BoxCollider>();
    n.add<Object_Collect>();
}

std::vector<int> shown_items(const std::vector<std::pair<int, float>>& slots) {
    std::vector<int> out;
    for (auto& s : slots)
        out.push_back(s.first);
    return out;
}
}  // namespace

TEST_F(Bar, RebuildPlacesTheNewestOnTopAndRemovalClosesTheGap) {
    give({4, 9, 2});
    go_live();
    auto slots = bar();
    ASSERT_EQ(shown_items(slots), (std::vector<int>{0, 0, 0, 0, 0, 4, 9, 2}));
    for (std::size_t i = 0; i < slots.size(); ++i)
        EXPECT_NEAR(slots[i].second, -1.21f * static_cast<float>(slots.size() - 1 - i), 1e-4) << i;
    // Every shown icon is a trigger sized to half a unit in its own scale.
    auto* box = icon(9)->get<lk::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->is_trigger());
    EXPECT_EQ(box->size(), (lk::Vec2{0.5f, 0.5f}));

    g->iobj_remove_fun(9);
    EXPECT_TRUE(played("iobj_remove_snd.wav"));
    run_for(0.4f);
    slots = bar();
    ASSERT_EQ(shown_items(slots), (std::vector<int>{0, 0, 0, 0, 0, 4, 2}));
    EXPECT_EQ(Global::inv_arr.values(), (std::vector<int>{0, 0, 0, 0, 0, 4, 2}));
    // The older slots moved up one place; the newest stayed where it was.
    const float expected[] = {-7.26f, -6.05f, -4.84f, -3.63f, -2.42f, -1.21f, 0};
    for (std::size_t i = 0; i < slots.size(); ++i)
        EXPECT_NEAR(slots[i].second, expected[i], 1e-4) << i;
}

// Core reaches the bar through the items' link: Global's bar, else the first active one.
TEST_F(Bar, ARemovalReachesTheBarWhetherOrNotGlobalNamesIt) {
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "named by Global" : "not named");
        new_game_folder();
        extra = [this, named](lk::Node&) {
            if (!named) g->box_add = nullptr;
        };
        give({4, 9, 2});
        go_live();
        g->iobj_remove_fun(9);
        run_for(0.1f);
        // The bar slides the older slots up (without it the box is dropped and the bar rebuilt).
        auto slots = bar();
        ASSERT_EQ(shown_items(slots), (std::vector<int>{0, 0, 0, 0, 0, 4, 2}));
        EXPECT_LT(slots[5].second, -1.21f - 0.1f) << "item 4's slot is still on its way up";
        run_for(0.3f);
        slots = bar();
        for (std::size_t i = 0; i < slots.size(); ++i)
            EXPECT_NEAR(slots[i].second, -1.21f * static_cast<float>(slots.size() - 1 - i), 1e-4) << i;
    }
}

TEST_F(Bar, TheDownArrowScrollsOnlyWithMoreThanTenEntriesAndOneStepAtATime) {
    struct Case {
        std::vector<int> held;
        bool scrolls;
    };
    const Case cases[] = {{{1, 2, 3, 4, 5}, false}, {{1, 2, 3, 4, 5, 6}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held.size());
        new_game_folder();
        for (int i : c.held)
            Global::inv_arr.push_back(i);
        go_live();
        const float y0 = g->Boxes->local_position().y;
        g->down_arw_fun();
        g->down_arw_fun();  // a second press waits for the scroll, then finds the end of the strip
        run_for(0.7f);
        EXPECT_NEAR(g->Boxes->local_position().y, c.scrolls ? y0 + 121 : y0, 1e-3);
        EXPECT_TRUE(Global::i_box_move);
        // Once the oldest item is above the bottom marker, the end of the strip is reached.
        g->down_arw_fun();
        run_for(0.7f);
        EXPECT_NEAR(g->Boxes->local_position().y, c.scrolls ? y0 + 121 : y0, 1e-3);
    }
}

TEST_F(Bar, TheUpArrowStopsWhenTheNewestSlotIsInsideTheWindow) {
    give({1, 2, 3, 4, 5, 6});
    go_live();
    const float y0 = g->Boxes->local_position().y;
    g->up_arw_fun();  // the newest slot is already below the top marker
    run_for(0.7f);
    EXPECT_NEAR(g->Boxes->local_position().y, y0, 1e-3);
    g->down_arw_fun();
    run_for(0.7f);
    g->up_arw_fun();
    run_for(0.7f);
    EXPECT_NEAR(g->Boxes->local_position().y, y0, 1e-3);
}

TEST_F(Bar, APickupWhileScrolledScrollsBackFirst) {
    give({1, 2, 3, 4, 5, 6});
    extra = add_item7_to_room;
    go_live();
    const float y0 = g->Boxes->local_position().y;
    g->down_arw_fun();
    run_for(0.7f);
    ASSERT_GE(g->Boxes->position().y, 1.0f);
    press(*node("Bg1/obj7"));
    run_for(1.1f);
    EXPECT_NEAR(g->Boxes->local_position().y, y0, 1e-3);
    EXPECT_EQ(bar().back().first, 7);
    EXPECT_NEAR(bar().back().second, 0, 1e-4);
}

TEST_F(Bar, OnlyIconsInsideTheWindowTakeThePointer) {
    give({1, 2, 3, 4, 5, 6});
    go_live();
    // Slots at 0 .. -4 * 1.21 lie in the window; the empty picture never reacts.
    for (int item : {6, 5, 4, 3, 2})
        EXPECT_TRUE(icon(item)->get<lk::BoxCollider>()->enabled()) << item;
    EXPECT_FALSE(icon(1)->get<lk::BoxCollider>()->enabled());
    EXPECT_FALSE(g->Boxes->child(0)->child(0)->get<lk::BoxCollider>()->enabled());
    g->down_arw_fun();
    run_for(0.7f);
    EXPECT_TRUE(icon(1)->get<lk::BoxCollider>()->enabled());
    EXPECT_FALSE(icon(6)->get<lk::BoxCollider>()->enabled());
}

TEST_F(Bar, ChangesCloseTogetherStillLeaveTheSlotsOnePlaceApart) {
    // A second change arrives while the slots are still moving from the first one.
    struct Case {
        const char* what;
        std::function<void(Bar&)> changes;
        std::vector<int> left;
    };
    const Case cases[] = {
        {"two removals",
         [](Bar& t) {
             t.g->iobj_remove_fun(9);
             t.run_for(0.1f);
             t.g->iobj_remove_fun(4);
         },
         {0, 0, 0, 0, 0, 2}},
        {"a removal during an arrival",
         [](Bar& t) {
             t.press(*t.node("Bg1/obj7"));
             t.run_for(0.1f);
             t.g->iobj_remove_fun(9);
         },
         {0, 0, 0, 0, 0, 4, 2, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_game_folder();
        give({4, 9, 2});
        extra = add_item7_to_room;
        go_live();
        c.changes(*this);
        run_for(1.2f);
        auto slots = bar();
        ASSERT_EQ(shown_items(slots), c.left);
        for (std::size_t i = 0; i < slots.size(); ++i)
            EXPECT_NEAR(slots[i].second, -1.21f * static_cast<float>(slots.size() - 1 - i), 1e-4) << i;
    }
}

TEST_F(Bar, ANewGameWithoutASceneStartShowsOnlyTheNewInventory) {
    give({4, 9, 2});
    extra = add_item7_to_room;
    go_live();
    g->down_arw_fun();
    run_for(0.7f);
    g->SaveGame();
    g->ResetData();  // the title's New, with the scene left as it is
    frame();
    auto slots = bar();
    ASSERT_EQ(shown_items(slots), (std::vector<int>{0, 0, 0, 0, 0}));
    for (std::size_t i = 0; i < slots.size(); ++i)
        EXPECT_NEAR(slots[i].second, -1.21f * static_cast<float>(4 - i), 1e-4) << i;
    EXPECT_NEAR(g->Boxes->local_position().y, box_add::init_box_pos, 1e-4);
    EXPECT_EQ(icon(9), nullptr);

    press(*node("Bg1/obj7"));
    run_for(1.1f);
    slots = bar();
    ASSERT_EQ(shown_items(slots), (std::vector<int>{0, 0, 0, 0, 0, 7}));
    for (std::size_t i = 0; i < slots.size(); ++i)
        EXPECT_NEAR(slots[i].second, -1.21f * static_cast<float>(5 - i), 1e-4) << i;
}
