// The number lock through real taps on the panels fixture: views 11 (symbols 2,0,1), 12 (dials of
// 90 degrees, 180,90), 13 (counting 3,0,1), 14 (sequence 3,1,4 with a bar) and 15 (the grid rule).
#include "puzzles/number_lock.h"

#include <vector>

#include "items/property.h"
#include "platform/render/visuals.h"
#include "platform/scene/content_check.h"
#include "platform/scene/loader.h"
#include "puzzle_world.h"

namespace puzzles_test {

using Locks = PuzzleWorld;

namespace {
// The index of the one shown child.
int shown_child(const lk::Node& b) {
    // Minus one means no child is shown, and -2 means several are. With children 0 and 2 shown,
    // the value goes from -1 to 0 to -2, so a button showing two pictures cannot pass for a valid
    // index.
    int shown = -1;
    for (int i = 0; i < b.child_count(); ++i)
        if (b.child(i)->active_self()) shown = shown == -1 ? i : -2;
    return shown;
}
}  // namespace

// Compares what the player sees with what the lock stores after each tap, so a picture that drifts
// from its value fails at once. The entries passed through are 0,1,0 then 0,2,0 then 0,0,0 then
// 0,1,0, and none is the answer 2,0,1.
TEST_F(Locks, SymbolButtonsCycleThroughTheirPictures) {
    start();
    open_view(11);
    auto& lock = comp<NumberLock>("zoom_container/zoom11");
    lk::Node& b2 = at("zoom_container/zoom11/b2");
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        tap_and_wait("zoom_container/zoom11/b2");
        seen.push_back(shown_child(b2));
        // val_arr is indexed by the button's own number, so b2 is slot 2 and not slot 1.
        EXPECT_EQ(lock.val_arr[2], seen.back());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    // entry_text starts at b1 and puts a comma after each value, the last included, which is the
    // form the answers are written in.
    EXPECT_EQ(lock.entry_text(), "0,1,0,");
    EXPECT_FALSE(Global::code_arr[11]);
    EXPECT_TRUE(Global::mouse_enabled) << "a wrong full entry only re-opens input";
}

// A press adds 90 degrees. Without a limit the value wraps at 360 to 0; with one, the press after
// the limit lands on 90, never on 0. With limit 180 the dial starts at 180 and gives 90, 180, 90,
// 180.
TEST_F(Locks, DialsTurnWrapAndStopAtTheirLimit) {
    struct Case {
        const char* what;
        // The limit written to Property.pos; 0 stands for no limit.
        int pos;
        float start_angle;
        // What the lock reads before the first press. An unturned dial with a limit reads as the
        // limit, so 270 here goes with a start angle of 0.
        int before;
        std::vector<int> after_each_press;
    };
    const Case cases[] = {
        {"no limit wraps after a full turn", 0, 0, 0, {90, 180, 270, 0, 90}},
        {"limit 180 snaps back to one step", 180, 0, 180, {90, 180, 90, 180}},
        {"at 0 a limit of 270 is the value", 270, 0, 270, {90, 180, 270, 90}},
        {"a turned dial starts from its angle", 0, 90, 90, {180, 270, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_game();
        // Limit and angle are set before the root goes live, because the lock's first value is
        // expected to come from them.
        start([&](lk::Node& root) {
            lk::Node* b = root.find("zoom_container/zoom12/b1");
            b->add<Property>().pos = c.pos;
            b->set_local_rotation({0, 0, c.start_angle});
        });
        open_view(12);
        auto& lock = comp<NumberLock>("zoom_container/zoom12");
        EXPECT_EQ(lock.val_arr[1], c.before);
        std::vector<int> values;
        for (std::size_t i = 0; i < c.after_each_press.size(); ++i) {
            tap_and_wait("zoom_container/zoom12/b1");
            values.push_back(lock.val_arr[1]);
            // Adding 360 before fmod brings the rotation into one turn, so an angle held as -270
            // compares as 90 and one held as 360 as 0.
            EXPECT_NEAR(std::fmod(at("zoom_container/zoom12/b1").local_rotation().z + 360.0f, 360.0f),
                        static_cast<float>(values.back() % 360), 0.01f);
        }
        EXPECT_EQ(values, c.after_each_press);
    }
}

// One tap on b3 and three on b1 leave the counts at 3,0,1. b3 goes first to show that the totals
// decide and not the order.
TEST_F(Locks, CountingOpensInAnyOrderAndTheSaveHoldsItAfterARestart) {
    start();
    open_view(13);
    for (const char* b : {"b3", "b1", "b1", "b1"})
        tap_and_wait(std::string("zoom_container/zoom13/") + b);
    EXPECT_TRUE(Global::code_arr[13]);
    // The solved flag is set first and the view closes a little later, so closing, input and the
    // door sound are checked only after this wait.
    run(0.6f);
    EXPECT_FALSE(at("zoom_container/zoom13").active_self());
    EXPECT_TRUE(Global::mouse_enabled);
    EXPECT_FALSE(Global::zoom);
    EXPECT_EQ(plays("sounds/Dooropen_snd.wav"), 1);
    // The restart clears the class state but keeps the save folder, so a true flag afterwards can
    // only have been loaded. Lock 11, never solved, guards against a load that marks everything.
    restart();
    EXPECT_TRUE(Global::code_arr[13]);
    EXPECT_FALSE(Global::code_arr[11]);
}

TEST_F(Locks, SequenceRightOpensWrongStartsOverAndTheBarFollows) {
    start();
    open_view(14);
    auto& lock = comp<NumberLock>("zoom_container/zoom14");
    auto& bar = comp<lk::Image>("zoom_container/zoom14/bg/loader");
    auto& fraction = comp<Property>("zoom_container/zoom14/bg/loader");

    tap_and_wait("zoom_container/zoom14/b3", 0.75f);
    // A sequence lock collects its presses in val_get_arr, in order and by button number, and
    // leaves val_arr at 0.
    EXPECT_EQ(lock.val_arr[3], 0);
    EXPECT_EQ(lock.val_get_arr, (std::vector<std::string>{"3"}));
    EXPECT_FALSE(at("zoom_container/zoom14/b3/top").active_self());
    EXPECT_TRUE(at("zoom_container/zoom14/b3/bot").active_self());
    // The answer has three steps, so one right press is 1/3. The Property holds the fraction and
    // the Image shows it, and both must agree.
    EXPECT_NEAR(fraction.rot_val, 1.0f / 3, 1e-5f);
    EXPECT_NEAR(bar.fill_amount, 1.0f / 3, 1e-5f);

    tap_and_wait("zoom_container/zoom14/b2", 0.75f);  // wrong: all over again
    EXPECT_TRUE(lock.val_get_arr.empty());
    EXPECT_TRUE(at("zoom_container/zoom14/b3/top").active_self());
    EXPECT_FALSE(at("zoom_container/zoom14/b3/bot").active_self());
    EXPECT_FLOAT_EQ(fraction.rot_val, 0);
    EXPECT_FLOAT_EQ(bar.fill_amount, 0);
    EXPECT_TRUE(Global::mouse_enabled);

    // Starts again from b3 after the reset; if the earlier 3 had been kept, this run would not
    // match 3,1,4.
    for (const char* b : {"b3", "b1"}) {
        tap_and_wait(std::string("zoom_container/zoom14/") + b, 0.75f);
        EXPECT_FALSE(Global::code_arr[14]);
    }
    EXPECT_NEAR(bar.fill_amount, 2.0f / 3, 1e-5f);
    tap_and_wait("zoom_container/zoom14/b4", 0.3f);
    EXPECT_TRUE(Global::code_arr[14]);
}

// Plays the right order 3,1,4, yet each press is refused and clears the list, so the sequence
// never builds up. The clue setting belongs to the hotspot in Bg1, not to the lock, which is why
// the edit goes there.
TEST_F(Locks, SequenceWithoutTheClueIsAlwaysWrong) {
    start([](lk::Node& root) { root.find("Bg1/zoom14")->get<Zoom_Touch>()->seen_true = ""; });
    open_view(14);
    for (const char* b : {"b3", "b1", "b4"})
        tap_and_wait(std::string("zoom_container/zoom14/") + b, 0.75f);
    EXPECT_FALSE(Global::code_arr[14]);
    EXPECT_TRUE(comp<NumberLock>("zoom_container/zoom14").val_get_arr.empty());
    EXPECT_TRUE(logged(lk::LogLevel::error, "Please Watch hint...14"));
}

// Buttons 1 to 16 fill a four by four grid row by row. The opening pattern has row sums 2,4,3,2
// and column sums 2,4,2,3. Both refused patterns have the same row sums, but their columns add up
// to 2,3,3,3 and 1,4,3,3, so checking rows alone would let them through.
TEST_F(Locks, TheGridOfView15OpensOnItsSumsWhateverTheAnswer) {
    struct Case {
        const char* what;
        std::vector<int> pressed;
        bool opens;
    };
    const Case cases[] = {
        {"rows 0101 1111 1101 0110", {2, 4, 5, 6, 7, 8, 9, 10, 12, 14, 15}, true},
        {"rows 1100 1111 0111 0011", {1, 2, 5, 6, 7, 8, 10, 11, 12, 15, 16}, false},
        {"rows 0101 1111 0111 0110: columns 1 and 3 off", {2, 4, 5, 6, 7, 8, 10, 11, 12, 14, 15}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_game();
        start();
        open_view(15);
        for (int b : c.pressed)
            tap_and_wait("zoom_container/zoom15/b" + std::to_string(b));
        EXPECT_EQ(Global::code_arr[15], c.opens);
    }
}

TEST_F(Locks, APressOnASolvedLockDoesNothing) {
    start();
    open_view(11);
    // This enters 2,0,1. The short wait matters: the lock must be solved while its view is still
    // on screen, so that there is something left to press.
    for (const char* b : {"b1", "b1", "b3"})
        tap_and_wait(std::string("zoom_container/zoom11/") + b, 0.25f);
    ASSERT_TRUE(Global::code_arr[11]);
    ASSERT_TRUE(at("zoom_container/zoom11").active_self()) << "open_fun is still pending";
    // The three entry taps may already have played this clip, so the test compares counts instead
    // of expecting zero.
    const int clicks = plays("sounds/Clk_snd.wav");
    auto& lock = comp<NumberLock>("zoom_container/zoom11");
    Global::mouse_enabled = true;  // as the click action's own reset leaves it
    tap("zoom_container/zoom11/b2");
    EXPECT_EQ(plays("sounds/Clk_snd.wav"), clicks);
    EXPECT_EQ(lock.val_arr[2], 0);
    run(0.5f);
    EXPECT_FALSE(at("zoom_container/zoom11").active_self());
    EXPECT_EQ(lock.entry_text(), "2,0,1,") << "hidden from within the open view: entries kept";
}

// The price here is 10: 10 coins leave 0, 25 leave 15, and 9 are not touched. The flag and the
// coins are checked after 0.3 s, the closing of the view only after 2 s more.
TEST_F(Locks, SkipCostsTheCoinsAndNeedsEnoughOfThem) {
    struct Case {
        int coins;
        bool solved;
        int coins_after;
    };
    for (const Case& c : {Case{10, true, 0}, Case{9, false, 9}, Case{25, true, 15}}) {
        SCOPED_TRACE(c.coins);
        new_game();
        start();
        open_view(11);
        ASSERT_TRUE(at("zoom_container/skip").active_self());
        Global::Coins = c.coins;
        tap_and_wait("zoom_container/skip", 0.3f);
        EXPECT_EQ(Global::code_arr[11], c.solved);
        EXPECT_EQ(Global::Coins, c.coins_after);
        if (!c.solved) {
            EXPECT_FALSE(comp<NumberLock>("zoom_container/zoom11").skip_val);
        }
        run(2.0f);
        EXPECT_EQ(at("zoom_container/zoom11").active_self(), !c.solved);
        EXPECT_TRUE(Global::mouse_enabled);
    }
}

// A missing clue or an unmet condition hides the skip button and also blocks the right entry.
// Turning Skip off hides only the button, and the lock still opens. Input must come back in every
// case, or a refused entry would leave the player stuck.
TEST_F(Locks, TheClueAndConditionsGateTheSkipButtonAndTheSolution) {
    struct Case {
        const char* what;
        const char* seen_true;
        const char* need_conditions;
        bool skip;
        bool skip_shown;
        bool solves;
    };
    const Case cases[] = {
        {"clue seen", "11", "", true, true, true},
        {"no clue", "", "", true, false, false},
        {"clue seen, condition unmet", "11", "obj3", true, false, false},
        {"no skip on this panel", "11", "", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_game();
        start([&](lk::Node& root) {
            root.find("Bg1/zoom11")->get<Zoom_Touch>()->seen_true = c.seen_true;
            auto* lock = root.find("zoom_container/zoom11")->get<NumberLock>();
            lock->need_conditions = c.need_conditions;
            lock->Skip = c.skip;
        });
        open_view(11);
        EXPECT_EQ(at("zoom_container/skip").active_self(), c.skip_shown);
        for (const char* b : {"b1", "b1", "b3"})
            tap_and_wait(std::string("zoom_container/zoom11/") + b);
        EXPECT_EQ(Global::code_arr[11], c.solves);
        EXPECT_TRUE(Global::mouse_enabled);
    }
}

TEST_F(Locks, EntriesSurviveAContainerViewAndResetWhenTheViewCloses) {
    start();
    open_view(11);
    tap_and_wait("zoom_container/zoom11/b1");
    // A container view opens over the panel and closes again: the view stays open all along.
    Global::inner_open = true;
    // With inner_open set, hiding the panel does not count as closing the view. The first tap on
    // zoom_close therefore only brings the panel back, and it takes a second one to close the
    // view.
    at("zoom_container/zoom11").set_active(false);
    run(0.1f);
    tap_and_wait("zoom_container/zoom_close");
    ASSERT_TRUE(at("zoom_container/zoom11").active_self());
    auto& lock = comp<NumberLock>("zoom_container/zoom11");
    EXPECT_EQ(lock.entry_text(), "1,0,0,");
    EXPECT_EQ(shown_child(at("zoom_container/zoom11/b1")), 1);
    // Closing the view itself resets the lock.
    tap_and_wait("zoom_container/zoom_close");
    EXPECT_FALSE(at("zoom_container/zoom11").active_self());
    EXPECT_EQ(lock.entry_text(), "0,0,0,");
    EXPECT_EQ(shown_child(at("zoom_container/zoom11/b1")), 0);
    EXPECT_FALSE(at("zoom_container/skip").active_self());
}

TEST_F(Locks, ClosingResetsDialsAndSequences) {
    start();
    open_view(12);
    tap_and_wait("zoom_container/zoom12/b1");
    tap_and_wait("zoom_container/zoom12/b2");
    tap_and_wait("zoom_container/zoom_close");
    auto& dials = comp<NumberLock>("zoom_container/zoom12");
    // A reset returns to the start values, not to zeros: b2 rests at 180, and one press had taken
    // it to 90.
    EXPECT_EQ(dials.entry_text(), "0,180,");
    EXPECT_FLOAT_EQ(at("zoom_container/zoom12/b1").local_rotation().z, 0);

    open_view(14);
    tap_and_wait("zoom_container/zoom14/b3", 0.75f);
    tap_and_wait("zoom_container/zoom_close");
    EXPECT_TRUE(comp<NumberLock>("zoom_container/zoom14").val_get_arr.empty());
    EXPECT_TRUE(at("zoom_container/zoom14/b3/top").active_self());
    EXPECT_FLOAT_EQ(comp<lk::Image>("zoom_container/zoom14/bg/loader").fill_amount, 0);
}

// This test has no fixture to set up the world, so it registers the components and sets the log
// sink itself.
TEST(LockContent, FaultsAreFoundByCheckAndLoggedWhereTheLockStarts) {
    struct Case {
        const char* what;
        const char* buttons;
        const char* answer;
        // Only a part of the message, searched for anywhere in the error's reason.
        const char* fault;  // "" = none
        const char* json_path;
        const char* node = "zoom30";
    };
    const Case cases[] = {
        {"sound", R"({"name":"b1"},{"name":"b2"})", "0,1,", "", ""},
        {"a gap", R"({"name":"b1"},{"name":"b2"},{"name":"b4"},{"name":"x"})", "0,1,0,",
         "button b3 is missing", "/root/children/0/children/0/components/0"},
        {"no final comma", R"({"name":"b1"},{"name":"b2"})", "0,1", "does not parse",
         "/root/children/0/children/0/components/0/answer"},
        {"letters", R"({"name":"b1"},{"name":"b2"})", "0,a,", "does not parse",
         "/root/children/0/children/0/components/0/answer"},
        {"too few entries", R"({"name":"b1"},{"name":"b2"})", "0,", "lists 1 entries for 2 buttons",
         "/root/children/0/children/0/components/0/answer"},
        {"not on its view node", R"({"name":"b1"},{"name":"b2"})", "0,1,", "sits on its zoom view node",
         "/root/children/0/children/0/components/0", "lock30"},
    };
    lk::register_all_components();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lock is the first component of the first child of zoom_container, itself the first
        // child of the root, hence the path /root/children/0/children/0/components/0.
        std::string scene = R"({"root":{"name":"Canvas","children":[{"name":"zoom_container","children":[
            {"name":")" + std::string(c.node) +
                            R"(","components":[{"type":"NumberLock","answer":")" + std::string(c.answer) +
                            R"("}],"children":[)" + c.buttons + "]}]}]}}";
        auto errors = lk::check_scene_content_text(scene, "lock.json", "");
        if (*c.fault == 0) {
            EXPECT_TRUE(errors.empty()) << errors[0].text();
            continue;
        }
        // Exactly one error is wanted, so a fault may not set off follow-up messages.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0].text());
        EXPECT_EQ(errors[0].json_path, c.json_path);
        const std::string prefix = "NumberLock zoom_container/" + std::string(c.node) + ": ";
        // rfind with position 0 can match only at the start, so this tests that the reason begins
        // with the lock's type and path.
        EXPECT_EQ(errors[0].reason.rfind(prefix, 0), 0u) << errors[0].reason;
        EXPECT_NE(errors[0].reason.find(c.fault), std::string::npos) << errors[0].reason;

        // The panel starting in a game writes the same line.
        auto sink = std::make_shared<lk::RecordingLogSink>();
        lk::log::set_sink(sink);
        lk::HeadlessPlatform platform("/nonexistent");
        lk::World world(platform);
        world.set_root(std::move(lk::load_scene_text(scene, "lock.json").root));
        // One frame is enough for the lock to start and write its fault to the sink set above.
        world.frame(0.02f);
        EXPECT_TRUE(sink->contains(lk::LogLevel::error, errors[0].reason));
        // The sink is global, so it is taken out again before the next case or test can log to it.
        lk::log::set_sink(nullptr);
    }
}

TEST_F(Locks, ARightEntryBeforeItsClueIsRefusedAloudAndVisibly) {
    struct Case {
        const char* what;
        int zoom;
        std::vector<std::string> taps;
    };
    const Case cases[] = {
        {"symbols", 11, {"b1", "b1", "b3"}},
        {"dials", 12, {"b1", "b1", "b2"}},
        {"sequence", 14, {"b3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_game();
        start([&](lk::Node& root) {
            root.find("Bg1/zoom" + std::to_string(c.zoom))->get<Zoom_Touch>()->seen_true = "";
        });
        const std::string view = "zoom_container/zoom" + std::to_string(c.zoom);
        open_view(c.zoom);
        lk::Node& b1 = at(view + "/b1");
        const lk::Vec3 rest = b1.local_position();
        // Stops before the last tap, which is sent on its own below. For the sequence case the
        // list has one entry and the loop does not run, since its very first right press is
        // already refused.
        for (std::size_t i = 0; i + 1 < c.taps.size(); ++i)
            tap_and_wait(view + "/" + c.taps[i], 0.25f);
        tap(view + "/" + c.taps.back());
        bool shook = false;
        // The shake moves the buttons only for a moment and ends at rest, so it has to be caught
        // frame by frame; a look after the wait would miss it.
        for (int i = 0; i < 40 && !shook; ++i) {
            frame();
            shook = b1.local_position().x != rest.x || b1.local_position().y != rest.y;
        }
        run(1.0f);
        EXPECT_FALSE(Global::code_arr[c.zoom]);
        // Exactly one, so the incomplete entries before the last tap must have stayed silent.
        EXPECT_EQ(plays("sounds/wrong_clk_snd.wav"), 1);
        EXPECT_TRUE(shook) << "the buttons did not shake";
        EXPECT_EQ(b1.local_position().x, rest.x);
        EXPECT_TRUE(Global::mouse_enabled);
    }
}

}  // namespace puzzles_test
