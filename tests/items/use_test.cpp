/*
 * Drags inventory icons onto boards in a running world and checks what each drop does to the
 * flags, the inventory, the save file and the scene. Tests that need items call give before
 * go_live, and boards come from the builder left in extra. An accepted drop sets a hit flag at
 * once, while the board's change of looks follows over the next moments, so the checks are split
 * by run_for. Static state in Global and Inventory_Script outlives a single world, so tests that
 * loop over cases begin each one with new_game_folder or reset_all_class_state.
 */
#include "items_fixture.h"
#include "platform/core/class_state.h"
#include "platform/render/animation.h"

using namespace items_test;

namespace {
// A board in Bg1 at design (x, y), one unit square, with a "panel" holding a slot per hit number.
lk::Node& add_board(lk::Node& root, const std::string& name, lk::Vec3 at, std::vector<int> hits) {
    auto& b = root.find_child("Bg1")->add_child(name);
    b.set_local_position(at);
    b.set_local_scale({100, 100, 1});
    b.add<lk::BoxCollider>();
    auto& hs = b.add<HitScript>();
    hs.hit_arr = hits;
    auto& panel = b.add_child("panel");
    // Up to three slots fit the unit square: they sit at -0.3, 0 and 0.3, each 0.2 wide, which
    // leaves gaps of 0.1.
    float x = -0.3f;
    for (int k : hits) {
        // A slot is named by its hit number, which is how the tests reach it, as in panel/22.
        auto& slot = panel.add_child(std::to_string(k));
        slot.set_local_position({x, 0, 0});
        slot.add<lk::Sprite>().size = {0.2f, 0.2f};
        x += 0.3f;
    }
    // This child starts hidden and takes the place of the panel once the board is complete.
    b.add_child("object").set_active(false);
    return b;
}

struct Use : ItemsFixture {
    // Shows whether the last drop left the save file as it was.
    std::string before;
    // Call this after go_live and before the drop, so that whatever is written while the world
    // starts does not count as a change.
    void remember_save() { before = saved(); }
    bool save_changed() const { return saved() != before; }
    // A point away from the boards, converted to window coordinates because drag_to_px takes those
    // and not world ones.
    lk::Vec2 empty_spot() { return world->input().to_window({-6, 3}); }
};
}  // namespace

TEST_F(Use, ASingleHitBoardTakesItsItemAndReturnsAnyOther) {
    give({7, 8});
    extra = [](lk::Node& root) {
        auto& b = add_board(root, "board1", {-300, -200, 0}, {7});
        auto& shown = root.find_child("Bg1")->add_child("reward");
        shown.set_active(false);
        // show_arr gets the node's address, so the reward must be built in the same world as the
        // board that reveals it.
        b.get<HitScript>()->show_arr = {&shown};
    };
    go_live();
    lk::Node* board = node("Bg1/board1");
    // add_board sets neither the tag nor the trigger, so both show that the board made itself a
    // drop target when the world started.
    EXPECT_EQ(board->tag, "Finish");
    EXPECT_TRUE(board->get<lk::BoxCollider>()->is_trigger());

    // One snapshot serves both refused drops below, as neither may write to the save file.
    remember_save();
    drag_to(*icon(8), *board);
    // An icon at rest has a local position of zero in its slot, so this means the drop was sent
    // back.
    EXPECT_EQ(icon(8)->local_position(), (lk::Vec3{0, 0, 0}));
    EXPECT_FALSE(Global::hit_arr[8]);
    EXPECT_FALSE(played("Dooropen_snd.wav"));
    EXPECT_FALSE(save_changed());

    drag_to_px(*icon(8), empty_spot());
    EXPECT_EQ(icon(8)->local_position(), (lk::Vec3{0, 0, 0}));
    EXPECT_FALSE(save_changed());

    drag_to(*icon(7), *board);
    EXPECT_TRUE(Global::hit_arr[7]);
    EXPECT_TRUE(played("Dooropen_snd.wav"));
    EXPECT_TRUE(save_changed());
    EXPECT_EQ(Global::progress_count, 1);
    // Item 7 leaves from index 5 and item 8 moves up into its place, behind the five empty slots.
    EXPECT_EQ(Global::inv_arr.values(), (std::vector<int>{0, 0, 0, 0, 0, 8}));
    EXPECT_TRUE(node("Bg1/board1/panel/7")->get<lk::Sprite>()->enabled());
    // With its collider off, a finished board can't be dropped on again.
    EXPECT_FALSE(board->get<lk::BoxCollider>()->enabled());
    EXPECT_TRUE(node("Bg1/reward")->active_self());
    // The flag, the save and the reward come with the drop itself. The swap from panel to object
    // and the loss of the used slot are checked 0.35 s later.
    run_for(0.35f);
    EXPECT_TRUE(node("Bg1/board1/object")->active_self());
    EXPECT_EQ(node("Bg1/board1/panel"), nullptr);
    EXPECT_EQ(icon(7), nullptr);
    EXPECT_EQ(bar().size(), 6u);

    restart();
    EXPECT_TRUE(node("Bg1/board1/object")->active_self());
    // In the running game the finished panel was removed. After a restart it exists again and is
    // only hidden, so code that reads it must allow for both.
    EXPECT_FALSE(node("Bg1/board1/panel")->active_self());
    EXPECT_FALSE(node("Bg1/board1")->get<lk::BoxCollider>()->enabled());
    EXPECT_TRUE(node("Bg1/reward")->active_self());
}

TEST_F(Use, MultiHitBoardsPickTheHitNumberByTheirHitType) {
    struct Case {
        int hit_type;
        int item;
        const char* slot;
        int flag;  // the hit flag set, 0 for a drop that returns
    };
    const Case cases[] = {
        {1, 21, "22", 22},  // the slot's number counts
        {2, 21, "20", 21},  // the item's number counts
        {1, 23, "22", 0},   // outside the board's run
        {3, 21, "22", 0},   // no hit number to set
    };
    for (const Case& c : cases) {
        // The trace holds both numbers: type 1 with item 21 reads as 121, and the other cases as
        // 221, 123 and 321.
        SCOPED_TRACE(c.hit_type * 100 + c.item);
        new_game_folder();
        give({c.item});
        extra = [&](lk::Node& root) {
            add_board(root, "board2", {-300, 100, 0}, {20, 21, 22}).get<HitScript>()->Hit_Type = c.hit_type;
        };
        go_live();
        remember_save();
        drag_to(*icon(c.item), *node(std::string("Bg1/board2/panel/") + c.slot));
        for (int k : {20, 21, 22}) {
            // No hit in the loop is 0, so a case with flag 0 expects all three flags unset and all
            // three pictures off.
            EXPECT_EQ(Global::hit_arr[k], k == c.flag) << k;
            EXPECT_EQ(node("Bg1/board2/panel/" + std::to_string(k))->get<lk::Sprite>()->enabled(),
                      k == c.flag)
                << k;
        }
        EXPECT_EQ(Global::inv_arr.contains(c.item), c.flag == 0);
        EXPECT_EQ(save_changed(), c.flag != 0);
        EXPECT_EQ(played("Objhit_snd.wav"), c.flag != 0);
        // A refused drop has flag 0, and there is no slot of that name to look up.
        if (c.flag) {
            EXPECT_FALSE(
                node("Bg1/board2/panel/" + std::to_string(c.flag))->get<lk::BoxCollider>()->enabled());
        }
        // At most one of the three hits is done in a case, so the board must stay incomplete.
        EXPECT_FALSE(node("Bg1/board2/object")->active_self());
    }
}

TEST_F(Use, AMultiHitBoardCompletesWhenEveryHitIsDone) {
    give({20, 21, 22});
    extra = [](lk::Node& root) {
        auto& b = add_board(root, "board2", {-300, 100, 0}, {20, 21, 22});
        b.get<HitScript>()->Hit_Type = 2;
        // Completing the board must mark view 9 as seen, and the two earlier drops must not.
        b.get<HitScript>()->Saw_Another_Hint = 9;
    };
    go_live();
    // The outer pieces go first, so filling the last slot of the row is not enough to complete the
    // board while 21 is missing.
    for (int item : {20, 22})
        drag_to(*icon(item), *node("Bg1/board2/panel/" + std::to_string(item)));
    EXPECT_FALSE(played("Dooropen_snd.wav"));
    EXPECT_FALSE(Global::seen_arr[9]);
    drag_to(*icon(21), *node("Bg1/board2/panel/21"));
    EXPECT_TRUE(played("Dooropen_snd.wav"));
    EXPECT_TRUE(Global::seen_arr[9]);
    // Progress goes up by one for each placed piece, with no extra step for completing the board.
    EXPECT_EQ(Global::progress_count, 3);
    run_for(0.55f);
    EXPECT_TRUE(node("Bg1/board2/object")->active_self());
    EXPECT_EQ(node("Bg1/board2/panel"), nullptr);
    // All three items are used up, which leaves the five empty slots.
    EXPECT_EQ(Global::inv_arr.size(), 5);
}

TEST_F(Use, APlacedPieceSlidesInFromItsSideThenPulses) {
    give({20});
    extra = [](lk::Node& root) {
        // With two hits, one drop leaves the board incomplete, so the panel is not removed while
        // the piece is still moving.
        auto& b = add_board(root, "board2", {-300, 100, 0}, {20, 21});
        b.get<HitScript>()->Hit_Type = 2;
        b.get<HitScript>()->Hit_move_type = MyEnum::Left;
    };
    go_live();
    lk::Node* piece = node("Bg1/board2/panel/20");
    // The resting place is read before the drop, because afterwards the piece is already on its
    // way.
    const lk::Vec3 home = piece->local_position();
    drag_to(*icon(20), *piece);
    // The first slot rests at x -0.3, so a piece coming from the left starts at -0.5. The static
    // member holds that starting x, not a distance.
    EXPECT_NEAR(HitScript::hit_move_disX, home.x - 0.2f, 1e-5);
    EXPECT_LT(piece->local_position().x, home.x);
    EXPECT_GE(piece->local_position().x, home.x - 0.2f - 1e-5);
    run_for(0.3f);
    EXPECT_NEAR(piece->local_position().x, home.x, 1e-4);
    // The slide is over by 0.3 s. At about 0.4 s the pulse is near its peak of 1.15, and by 0.52 s
    // the piece is back at its own size.
    run_for(0.1f);
    EXPECT_NEAR(piece->local_scale().x, 1.15f, 0.03f);
    // The pulse changes the width and leaves the depth scale alone.
    EXPECT_NEAR(piece->local_scale().z, 1.0f, 1e-6);
    run_for(0.12f);
    EXPECT_NEAR(piece->local_scale().x, 1.0f, 1e-4);
}

TEST_F(Use, TheKeyOpensBothHolesAndIsUsedUpByTheSecond) {
    give({6});
    extra = [](lk::Node& root) {
        // Both holes list hit number 6, so the second use can't be recorded by flag 6, which the
        // first has already set.
        add_board(root, "key_hit1", {-500, -200, 0}, {6});
        add_board(root, "key_hit2", {-100, -200, 0}, {6});
    };
    go_live();
    drag_to(*icon(6), *node("Bg1/key_hit1"));
    EXPECT_TRUE(Global::hit_arr[6]);
    EXPECT_TRUE(Global::inv_arr.contains(6));
    // After the first use the key is still owned, and only its icon is moved out of view.
    EXPECT_EQ(icon(6)->local_position(), Inventory_Script::out_of_sight);
    run_for(2.1f);
    EXPECT_EQ(icon(6)->local_position(), Inventory_Script::out_of_sight);
    // The icon is still away at 2.1 s and back in its slot at 2.25 s, so the key can't be dragged
    // to the second hole before then.
    run_for(0.15f);
    EXPECT_EQ(icon(6)->local_position(), (lk::Vec3{0, 0, 0}));
    EXPECT_TRUE(node("Bg1/key_hit1/object")->active_self());
    EXPECT_EQ(node("Bg1/key_hit1/panel"), nullptr);

    drag_to(*icon(6), *node("Bg1/key_hit2"));
    // The second hole is recorded under flag 50, and this use takes the key out of the inventory.
    EXPECT_TRUE(Global::hit_arr[50]);
    EXPECT_FALSE(Global::inv_arr.contains(6));
    EXPECT_EQ(Global::progress_count, 2);
}

TEST_F(Use, TheLastTargetPlaysTheEndingAndShowsTheCompletionPage) {
    give({8});
    extra = [](lk::Node& root) {
        auto& b = add_board(root, "board3", {-300, -200, 0}, {8});
        b.get<HitScript>()->char_scale = 2;
        b.add_child("char").set_active(false);
    };
    go_live();
    Global::Score = 7321;
    drag_to(*icon(8), *node("Bg1/board3"));
    EXPECT_TRUE(Inventory_Script::game_end);
    EXPECT_FALSE(Global::mouse_enabled);
    EXPECT_TRUE(stopped("Bg_snd"));
    // Unlike an ordinary used item, the last one stays in the inventory and only its icon goes out
    // of view.
    EXPECT_TRUE(Global::inv_arr.contains(8));
    EXPECT_EQ(icon(8)->local_position(), Inventory_Script::out_of_sight);

    // The game-over sound must fall between 1.9 and 2.1 s after the drop.
    run_for(1.9f);
    EXPECT_FALSE(played("Gameover_snd.wav"));
    run_for(0.2f);
    EXPECT_TRUE(played("Gameover_snd.wav"));
    EXPECT_TRUE(node("complete")->active_self());
    run_for(1.0f);
    // By about 3.1 s the figure has grown to char_scale, which is 2 here, and the complete node
    // has settled at scale 100 and depth 0.
    EXPECT_NEAR(node("Bg1/board3/char")->local_scale().x, 2, 1e-4);
    EXPECT_NEAR(node("complete")->local_scale().x, 100, 1e-3);
    EXPECT_NEAR(node("complete")->local_position().z, 0, 1e-5);
    EXPECT_FALSE(node("AndroidComplete")->active_self());
    // At about 5.2 s the completion page has replaced the bar, the room and the complete node.
    run_for(2.1f);
    EXPECT_TRUE(node("AndroidComplete")->active_self());
    EXPECT_FALSE(node("inventory")->active_self());
    EXPECT_FALSE(node("Bg1")->active_self());
    EXPECT_FALSE(node("complete")->active_self());
    // The page is given one more frame before its effects are checked: input is open again, resume
    // is off and the score is written.
    frame();
    EXPECT_TRUE(Global::mouse_enabled);
    EXPECT_FALSE(Global::resume);
    EXPECT_EQ(node("AndroidComplete/Score")->get<lk::TextLabel>()->text, "7321");
    // Without package_build the host gets no message at all, which is the opposite of the package
    // test below.
    EXPECT_TRUE(platform->host_.calls.empty());
}

TEST_F(Use, TheCompletionPageShowsTheEndingFirstAndLeadsBackToTheTitle) {
    for (bool real_link : {false, true}) {
        SCOPED_TRACE(real_link ? "a tile with a real store link" : "stand-in links only");
        // The static state and the link setting are both cleared, so the round with a link starts
        // from the same point as the one without.
        lk::reset_all_class_state();
        settings.services.clear();
        if (real_link) settings.services["more_games.link2"] = "https://store.tidewatch.games/harbour";
        // The button is added hidden, so seeing it active proves that the page turned it on.
        extra = [](lk::Node& root) { root.find("AndroidComplete")->add_child("More_Btn").set_active(false); };
        go_live();
        // The page is opened directly, so no ending has to be played first.
        node("AndroidComplete")->set_active(true);
        frame();
        // The ending and the score are what the player sees first.
        EXPECT_FALSE(node("More_Games")->active_self());
        EXPECT_EQ(node("AndroidComplete/More_Btn")->active_self(), real_link);
        // The wait uses the page's own delay plus a margin of 0.1 s, so it follows a change of
        // that constant.
        run_for(AndroidComplete::kMoreGamesDelay + 0.1f);
        EXPECT_EQ(node("More_Games")->active_self(), real_link);
        EXPECT_TRUE(node("AndroidComplete")->active_self());
        if (real_link) {
            Global::find(*world)->ui_popup_close(*node("More_Games"));
            EXPECT_FALSE(node("More_Games")->active_self());
            EXPECT_TRUE(node("AndroidComplete")->active_self()) << "closing the panel shows the page again";
            node("AndroidComplete")->get<AndroidComplete>()->more_games_fun();
            EXPECT_TRUE(node("More_Games")->active_self()) << "the page's button opens it again";
        }
        // Opening and closing the link panel must not ask for a restart; only title_fun does.
        EXPECT_FALSE(world->restart_requested());
        node("AndroidComplete")->get<AndroidComplete>()->title_fun();
        EXPECT_TRUE(world->restart_requested());
    }
}

TEST_F(Use, ThePackageBuildTellsTheHostInsteadOfShowingThePage) {
    settings.package_build = true;
    give({8});
    extra = [](lk::Node& root) {
        root.add_child("black_mc");
        add_board(root, "board3", {-300, -200, 0}, {8}).get<HitScript>()->char_scale = 2;
    };
    go_live();
    drag_to(*icon(8), *node("Bg1/board3"));
    run_for(5.1f);
    EXPECT_FALSE(node("AndroidComplete")->active_self());
    // The count of exactly one also catches a message sent again on later frames.
    EXPECT_EQ(platform->host_.count("send_message_fun(Quillmoor_1,game_completed,game_completed)"), 1);
}

TEST_F(Use, ANewGameInTheSameRunRemovesUsedItemsAgain) {
    give({8, 7});
    extra = [](lk::Node& root) {
        add_board(root, "board3", {-300, -200, 0}, {8}).get<HitScript>()->char_scale = 2;
        add_board(root, "board1", {-300, 100, 0}, {7});
    };
    go_live();
    drag_to(*icon(8), *node("Bg1/board3"));
    // This must hold first, or the reset below would have no ended state to clear.
    ASSERT_TRUE(Inventory_Script::game_ended());
    g->ResetData();
    // The flag is static and outlives the finished game, so ResetData has to clear it before item
    // 7 is used.
    EXPECT_FALSE(Inventory_Script::game_ended());
    Global::inv_arr.push_back(7);  // as the next pickup would leave it
    // The ending shut the input gate, and the drag below needs it open.
    Global::mouse_enabled = true;
    frame();  // the bar follows the new game's inventory
    drag_to(*icon(7), *node("Bg1/board1"));
    EXPECT_TRUE(Global::hit_arr[7]);
    EXPECT_FALSE(Global::inv_arr.contains(7));
}

TEST_F(Use, PressingAContainerItemOpensItsInnerView) {
    give({5});
    // The first entry is the item that opens the view, and the other two are the numbers marked as
    // seen, here 3 and 9.
    Global::inner1 = {"5", "3", "9"};
    Global::current_zoom = 2;
    go_live();
    node("zoom_container/zoom2")->set_active(true);
    tap(*icon(5));
    EXPECT_TRUE(Global::inner_open);
    EXPECT_EQ(Global::current_inner_num, 1);
    EXPECT_TRUE(Global::seen_arr[3]);
    EXPECT_TRUE(Global::seen_arr[9]);
    // The last box belongs to the newest item, and the icons in a box are indexed by item number,
    // so child 5 is the icon of item 5.
    EXPECT_FALSE(g->Boxes->children().back()->child(5)->active_self());
    EXPECT_TRUE(Global::current_inner_box == g->Boxes->children().back()->child(5));
    // The open zoom, the room and the bar's arrow give way to the inner view, whose parts are
    // checked below.
    EXPECT_FALSE(node("zoom_container/zoom2")->active_self());
    EXPECT_FALSE(node("Bg1")->active_self());
    EXPECT_FALSE(node("inventory/left_arw")->active_self());
    for (const char* shown : {"zoom_close", "ibg", "inner1"})
        EXPECT_TRUE(node(std::string("zoom_container/") + shown)->active_self()) << shown;
}

TEST_F(Use, AMenuOpenedDuringADragFreezesTheIconAndIgnoresTheRelease) {
    struct Case {
        const char* what;
        int open_after_moves;  // moves made before the menu opens
        bool icon_moved;
    };
    const Case cases[] = {{"before the drag", 0, false}, {"before the release", 10, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_game_folder();
        give({7});
        extra = [](lk::Node& root) { add_board(root, "board1", {-300, -200, 0}, {7}); };
        go_live();
        remember_save();
        lk::Node* item = icon(7);
        const lk::Vec3 home = item->position();
        const lk::Vec2 from = window_of(*item);
        const lk::Vec2 to = window_of(*node("Bg1/board1"));
        // The pointer is driven step by step here, so that the menu can open at a chosen point in
        // the drag.
        world->input().pointer_down(from);
        frame();
        for (int i = 1; i <= 10; ++i) {
            // With 0 the menu opens before the first of the ten moves. The value 10 can't match
            // here, since i - 1 ends at 9, and is handled after the loop.
            if (i - 1 == c.open_after_moves) Global::menu_open = true;
            world->input().pointer_move(from + (to - from) * (static_cast<float>(i) / 10));
            frame();
        }
        if (c.open_after_moves == 10) Global::menu_open = true;
        release_at(to);
        // The icon stays where it was when the menu opened: at home in the first case and near the
        // board in the second.
        EXPECT_EQ(item->position() != home, c.icon_moved);
        EXPECT_FALSE(Global::hit_arr[7]);
        EXPECT_TRUE(Global::inv_arr.contains(7));
        EXPECT_FALSE(save_changed());
        Global::menu_open = false;
    }
}

TEST_F(Use, AKeyUsedOnceIsStillInTheBarAfterARestartAndOpensTheSecondHole) {
    give({6});
    // The second hole waits for its own flag, so a restart between the uses keeps it open.
    extra = [](lk::Node& root) {
        add_board(root, "key_hit1", {-500, -200, 0}, {6});
        add_board(root, "key_hit2", {-100, -200, 0}, {50});
    };
    go_live();
    drag_to(*icon(6), *node("Bg1/key_hit1"));
    // 2.3 s is enough for the icon to come back from the first use, so the restart happens with
    // the key at rest.
    run_for(2.3f);
    restart();
    EXPECT_TRUE(node("Bg1/key_hit1/object")->active_self());
    EXPECT_FALSE(node("Bg1/key_hit1")->get<lk::BoxCollider>()->enabled());
    // The tag shows that the second hole is still a drop target after the restart, while the first
    // keeps its collider off.
    EXPECT_EQ(node("Bg1/key_hit2")->tag, "Finish");
    ASSERT_NE(icon(6), nullptr);
    EXPECT_EQ(icon(6)->local_position(), (lk::Vec3{0, 0, 0}));
    // The key has number 6 and the hole lists only 50, so this drop is accepted without the two
    // numbers being equal.
    drag_to(*icon(6), *node("Bg1/key_hit2"));
    EXPECT_TRUE(Global::hit_arr[50]);
    EXPECT_FALSE(Global::inv_arr.contains(6));
    EXPECT_EQ(Global::progress_count, 2);
}

TEST_F(Use, TheDroppedCopyOfAnItemHeldTwiceIsTheOneThatLeavesTheBar) {
    give({7, 8, 7});
    extra = [](lk::Node& root) { add_board(root, "board1", {-300, -200, 0}, {7}); };
    go_live();
    // icon(7) gives the newer copy here, which the comparison with the older one below makes sure
    // of.
    lk::Node* newer = icon(7);
    ASSERT_NE(newer, nullptr);
    // Boxes 0 to 4 are the empty slots, so box 5 holds the first item given, and its child 7 is
    // the icon of item 7.
    lk::Node* older = g->Boxes->child(5)->child(7);
    ASSERT_NE(newer, older);
    drag_to(*newer, *node("Bg1/board1"));
    run_for(0.35f);
    // The order tells the copies apart: removing the first 7 found would leave 8, 7 and not 7, 8.
    EXPECT_EQ(Global::inv_arr.values(), (std::vector<int>{0, 0, 0, 0, 0, 7, 8}));
    // The older copy keeps its place and its icon; the newer slot is gone.
    auto slots = bar();
    ASSERT_EQ(slots.size(), 7u);
    EXPECT_EQ(slots[5].first, 7);
    EXPECT_EQ(slots[6].first, 8);
    EXPECT_EQ(g->Boxes->child(5)->child(7)->local_position(), (lk::Vec3{0, 0, 0}));
    EXPECT_TRUE(g->Boxes->child(5)->child(7)->active_self());
}
