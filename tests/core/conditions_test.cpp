// Condition strings, hit-flag ranges and removing items from the inventory.
#include <gtest/gtest.h>

#include "core_fixture.h"

using namespace core_test;

// The flags are set after the first frame, so nothing the start hooks do to the arrays can undo
// them.
struct Conditions : CoreFixture {
    void SetUp() override {
        make_root();
        go_live();
        Global::obj_arr.set(12);
        Global::seen_arr.set(3);
        Global::door_arr.set(2);
    }
};

TEST_F(Conditions, TokensAreAndedAgainstTheFlags) {
    struct Case {
        const char* cond;
        bool holds;
    };
    // Only obj 12, seen 3 and door 2 are set. A token that can't be read fails the whole string:
    // "seen3,,obj12" is false for its empty middle part though both others hold. Text before the
    // prefix ("xobj12"), a dash ("seen-3") and leading zeros are tolerated. "obj315" is one past
    // the last flag, and the twenty-digit number fits no built-in integer, so both must come out
    // false without throwing.
    for (Case c : {Case{"", true},
                   Case{"0", true},
                   Case{"obj12", true},
                   Case{"obj13", false},
                   Case{"obj12,seen3", true},
                   Case{"obj12,seen3,code40", false},
                   Case{"door2", true},
                   Case{"door2,obj12", true},
                   Case{"obj12, seen3", true},
                   Case{"seen3,,obj12", false},
                   Case{"obj1x2,seen3", false},
                   Case{"xobj12", true},
                   Case{"Obj12", false},
                   Case{"seen12", false},
                   Case{"code3", false},
                   Case{"obj", false},
                   Case{"obj12,", false},
                   Case{"12", false},
                   Case{"obj99999999999999999999", false},
                   Case{"obj315", false},
                   Case{"seen-3", true},
                   Case{"obj0012", true}})
        EXPECT_EQ(g->conditions_checker(c.cond), c.holds) << '"' << c.cond << '"';
}

TEST_F(Conditions, EmptyConditionsHoldWithEveryFlagClear) {
    // Clears what SetUp set. With no flag on, "0" still holds while "obj0" doesn't, so a bare 0
    // means no condition and not flag number 0.
    Global::reset_class_state();
    EXPECT_TRUE(g->conditions_checker(""));
    EXPECT_TRUE(g->conditions_checker("0"));
    EXPECT_FALSE(g->conditions_checker("obj0"));
    Global::obj_arr.set(0);
    EXPECT_TRUE(g->conditions_checker("obj0"));
}

TEST_F(Conditions, HitFlagRanges) {
    Global::hit_arr.set(10);
    Global::hit_arr.set(12);
    // The arguments are a first flag and a count: 10 and 3 ask for 10, 11 and 12, and 11 is still
    // clear.
    EXPECT_FALSE(g->condition_check(10, 3));
    Global::hit_arr.set(11);
    EXPECT_TRUE(g->condition_check(10, 3));
    EXPECT_TRUE(g->condition_check(11, 2));
    // Asks for 12 and 13, and 13 was never set.
    EXPECT_FALSE(g->condition_check(12, 2));
    // A count of zero asks for nothing, so it holds although flag 200 is clear.
    EXPECT_TRUE(g->condition_check(200, 0));
    // Ranges reaching past the array never hold and never read outside it.
    Global::hit_arr.set(314);
    EXPECT_TRUE(g->condition_check(314, 1));
    EXPECT_FALSE(g->condition_check(314, 2));
    EXPECT_FALSE(g->condition_check(-1, 2));
    // The end would be 2147483700, which is 53 more than a 32-bit int can hold. A plain sum of
    // start and count would overflow before it could be compared.
    EXPECT_FALSE(g->condition_check(2147483600, 100));
    // A huge count from content is answered without walking it.
    EXPECT_FALSE(g->condition_check(0, 2147483647));
    // The smallest int is written as a subtraction because 2147483648 is not an int literal, so
    // negating it would have a wider type.
    EXPECT_FALSE(g->condition_check(-2147483647 - 1, 2147483647));
    for (int i = 0; i < 315; ++i)
        Global::hit_arr.set(i);
    // With all 315 flags on, the full range holds, and one more fails purely because of the
    // array's end.
    EXPECT_TRUE(g->condition_check(0, 315));
    EXPECT_FALSE(g->condition_check(0, 316));
}

struct ItemRemoval : CoreFixture {
    void SetUp() override {
        auto& root = make_root();
        auto& inv = root.add_child("inventory");
        boxes = &inv.add_child("Boxes");
        // Wired before go_live so that the start hooks already find it. The node stays at the same
        // address when the tree moves into the world, so both pointers remain good.
        g->Boxes = boxes;
        go_live();
    }
    // Picks items up the way the inventory does: one box per list entry, in order.
    void hold(std::initializer_list<int> items) {
        for (int i = 0; i < Global::inv_arr.size(); ++i)
            boxes->add_child("box");
        for (int n : items) {
            Global::inv_arr.push_back(n);
            boxes->add_child("box").add_child(std::to_string(n));
        }
        // Drops anything played so far, so that removal_sounds() counts from here.
        platform->audio_.events.clear();
    }
    std::vector<std::int32_t> inv() const { return Global::inv_arr.values(); }
    int removal_sounds() const {
        int n = 0;
        for (auto& c : played())
            n += c == "sounds/iobj_remove_snd.wav";
        return n;
    }
    lk::Node* boxes = nullptr;
};

TEST_F(ItemRemoval, TheFirstItemLeavesHalfASecondLater) {
    hold({5});
    g->iobj_remove_conditions("", "5");
    // Stops at 0.45 s, just short of the half second; the next step reaches 0.55 s. The two checks
    // bracket the delay.
    run_for(0.45f);
    EXPECT_EQ(inv(), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 5}));
    run_for(0.1f);
    EXPECT_EQ(inv(), (std::vector<std::int32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(removal_sounds(), 1);
    frame();
    EXPECT_EQ(boxes->child_count(), 5);
    EXPECT_EQ(boxes->find("box/5"), nullptr);
    // The removal was saved.
    EXPECT_EQ(read_bytes(save_path()).find(std::string("\x08\x08\x05\x00\x00\x00", 6)), std::string::npos);
}

TEST_F(ItemRemoval, AConditionThatFailsRemovesNothing) {
    hold({5});
    // Waiting a full second afterwards, twice the delay, shows that the refused call left nothing
    // pending.
    g->iobj_remove_conditions("code9", "5");
    run_for(1);
    EXPECT_EQ(inv(), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 5}));
    Global::code_arr.set(9);
    g->iobj_remove_conditions("code9", "5");
    run_for(1);
    EXPECT_EQ(inv(), (std::vector<std::int32_t>{0, 0, 0, 0, 0}));
}

TEST_F(ItemRemoval, TheSecondItemLeavesAtOnce) {
    hold({5, 8});
    // The 5 waits out the delay while the 8 goes within the call, so one sound is heard now and
    // the second later. The 9 isn't held and changes nothing in the list.
    g->iobj_remove_conditions("", "5,8,9");
    EXPECT_EQ(inv(), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 5}));
    EXPECT_EQ(removal_sounds(), 1);
    run_for(0.6f);
    EXPECT_EQ(inv(), (std::vector<std::int32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(removal_sounds(), 2);
}

TEST_F(ItemRemoval, OnlyTheFirstOfTwoEqualEntriesLeaves) {
    hold({6, 4, 6});
    g->iobj_remove_fun(6);
    EXPECT_EQ(inv(), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 4, 6}));
    frame();
    // The entry and its box must leave from the same index. Taking out the later 6 would leave 6
    // then 4, and a box removed elsewhere would no longer match the list.
    EXPECT_EQ(boxes->child(5)->child(0)->name(), "4");
    EXPECT_EQ(boxes->child(6)->child(0)->name(), "6");
}

TEST_F(ItemRemoval, TheEmptyBoxesAreNeverRemoved) {
    hold({5});
    // The five leading entries are themselves 0, so treating 0 as an item number would find and
    // remove one of them.
    for (const char* list : {"", "0", "0,0"})
        g->iobj_remove_conditions("", list);
    g->iobj_remove_fun(0);
    g->iobj_remove_global();  // nothing pending: remove_iobj is still 0
    run_for(1);
    EXPECT_EQ(inv(), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 5}));
    EXPECT_EQ(removal_sounds(), 0);
    EXPECT_EQ(boxes->child_count(), 6);
    // A 0 beside a real item names no item; the real one still leaves.
    for (const char* list : {"0,5", "5,0"}) {
        // The first round takes the 5 away, so the second has to put back both the entry and its
        // box to keep them aligned.
        if (!Global::inv_arr.contains(5)) {
            Global::inv_arr.push_back(5);
            boxes->add_child("box").add_child("5");
        }
        platform->audio_.events.clear();
        g->iobj_remove_conditions("", list);
        run_for(0.6f);
        EXPECT_EQ(inv(), (std::vector<std::int32_t>{0, 0, 0, 0, 0})) << list;
        EXPECT_EQ(removal_sounds(), 1) << list;
    }
}

TEST_F(ItemRemoval, AnItemNotHeldIsReportedAndNothingElseHappens) {
    hold({5});
    // Equal bytes afterwards show that a failed removal doesn't rewrite the save.
    std::string before = read_bytes(save_path());
    g->iobj_remove_fun(77);
    EXPECT_TRUE(logged(lk::LogLevel::error, "inventry obj remove problem....77"));
    EXPECT_EQ(removal_sounds(), 0);
    EXPECT_EQ(read_bytes(save_path()), before);
    EXPECT_EQ(inv(), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 5}));
}

TEST_F(ItemRemoval, TwoDelayedRemovalsWithinTheDelayAreBothKept) {
    hold({5, 8});
    g->iobj_remove_conditions("", "5");
    run_for(0.2f);
    // The 5 is due at 0.5 s and the 8, asked for at 0.2 s, at 0.7 s. The checks fall at 0.55 s and
    // 0.75 s. If one pending number were shared, the 8 would overwrite the 5 and the later removal
    // would find nothing and log an error.
    g->iobj_remove_conditions("", "8");
    run_for(0.35f);
    EXPECT_EQ(inv(), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 8}));
    run_for(0.2f);
    EXPECT_EQ(inv(), (std::vector<std::int32_t>{0, 0, 0, 0, 0}));
    EXPECT_FALSE(logged_part(lk::LogLevel::error, "inventry obj remove problem"));
}

TEST_F(ItemRemoval, MalformedItemNumbersAreReportedNotUsed) {
    hold({5, 12});
    // The held items are chosen to catch loose parsing: "-5" or "5x" read carelessly would remove
    // the 5, and "1 2" with its space dropped would remove the 12.
    for (const char* list : {"abc", "400", "-5", "5x", "1 2", "7,1 2"})
        g->iobj_remove_conditions("", list);
    run_for(1);
    EXPECT_EQ(inv(), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 5, 12}));
    EXPECT_TRUE(logged(lk::LogLevel::error, "inventry obj remove problem....400"));
    EXPECT_TRUE(logged(lk::LogLevel::error, "inventry obj remove problem....1 2"));
    // Spaces around a number are only spacing.
    g->iobj_remove_conditions("", " 5 , 12");
    run_for(0.6f);
    EXPECT_EQ(inv(), (std::vector<std::int32_t>{0, 0, 0, 0, 0}));
}
