/*
 * Checks the replay script language from text to steps, the turning of waits into frame counts,
 * and the lookup of fields named by expect. parse_replay either fills a list of steps or reports
 * an error with its line number, and the tests read back both. Resolvers live in state shared by
 * the whole process, so the test that registers them clears them before and after.
 */
#include <gtest/gtest.h>

#include "backends/headless/headless_platform.h"
#include "backends/headless/replay.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

using namespace lk;

namespace {

TEST(ReplayParse, EveryStepKindWithCommentsAndBlankLines) {
    // The text carries spacing the parser must cope with: a comment after a step, spaces around an
    // equals sign and a CRLF at the end. None of it may reach the fields, but the space inside out
    // dir/shot.png must stay.
    const char* text =
        "# a walkthrough\n"
        "\n"
        "wait 1.5\n"
        "tap Bg1/obj12   # the drawer\n"
        "press Bg1/a\n"
        "release Bg1/a\n"
        "drag item:7 Bg2/board3\n"
        "tap-at 800 360.5\n"
        "tap-quick Bg1/zoom4\n"
        "key back\n"
        "expect obj_arr[12]=true\n"
        "expect inv_arr = 0,0,0,0,0,12\n"
        "expect active Bg1=false\n"
        "screenshot out dir/shot.png\r\n";
    ReplayScript s;
    ReplayError e;
    ASSERT_TRUE(parse_replay(text, s, e)) << e.text();
    // The indexing below would run past the end of a shorter list, so a wrong count stops the
    // test.
    ASSERT_EQ(s.steps.size(), 12u);
    const auto& st = s.steps;
    EXPECT_EQ(st[0].op, ReplayOp::wait);
    EXPECT_FLOAT_EQ(st[0].seconds, 1.5f);
    EXPECT_EQ(st[0].line, 3);
    EXPECT_EQ(st[1].op, ReplayOp::tap);
    EXPECT_EQ(st[1].path, "Bg1/obj12");
    EXPECT_EQ(st[2].op, ReplayOp::press);
    EXPECT_EQ(st[3].op, ReplayOp::release);
    EXPECT_EQ(st[4].op, ReplayOp::drag);
    EXPECT_EQ(st[4].item, 7);
    EXPECT_EQ(st[4].path, "Bg2/board3");
    EXPECT_EQ(st[5].op, ReplayOp::tap_at);
    EXPECT_EQ(st[5].design_point, (Vec2{800, 360.5f}));
    EXPECT_EQ(st[6].op, ReplayOp::tap_quick);
    EXPECT_EQ(st[6].path, "Bg1/zoom4");
    // key back has an op of its own; the keys in the next test share ReplayOp::key and are told
    // apart by item.
    EXPECT_EQ(st[7].op, ReplayOp::key_back);
    EXPECT_EQ(st[8].op, ReplayOp::expect_field);
    EXPECT_EQ(st[8].field, "obj_arr[12]");
    EXPECT_EQ(st[8].value, "true");
    EXPECT_EQ(st[9].field, "inv_arr");
    EXPECT_EQ(st[9].value, "0,0,0,0,0,12");
    EXPECT_EQ(st[10].op, ReplayOp::expect_active);
    EXPECT_EQ(st[10].path, "Bg1");
    EXPECT_EQ(st[10].value, "false");
    EXPECT_EQ(st[11].op, ReplayOp::screenshot);
    EXPECT_EQ(st[11].path, "out dir/shot.png");
    EXPECT_EQ(st[11].line, 14);
}

TEST(ReplayParse, KeysAndFingers) {
    ReplayScript s;
    ReplayError e;
    ASSERT_TRUE(parse_replay("key tab\nkey shift-tab\nkey-down h\nkey-up h\nkey enter\nfingers 2\n", s, e))
        << e.text();
    ASSERT_EQ(s.steps.size(), 6u);
    // item is reused by kind of step: the Key value for key, key-down and key-up, the count for
    // fingers. The script's shift-tab becomes Key::back_tab and h becomes Key::hint.
    const std::pair<ReplayOp, int> want[] = {
        {ReplayOp::key, static_cast<int>(Key::tab)},       {ReplayOp::key, static_cast<int>(Key::back_tab)},
        {ReplayOp::key_down, static_cast<int>(Key::hint)}, {ReplayOp::key_up, static_cast<int>(Key::hint)},
        {ReplayOp::key, static_cast<int>(Key::enter)},     {ReplayOp::fingers, 2}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(s.steps[i].op, want[i].first) << i;
        EXPECT_EQ(s.steps[i].item, want[i].second) << i;
    }
}

TEST(ReplayParse, BadLinesAreLocated) {
    // A line of vertical tabs or form feeds doesn't pass as blank, as an empty line does; it is
    // refused for lacking a step.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"jump Bg1", "line 1: unknown step 'jump'"},
        {"\v", "line 1: expected a step"},
        {"\f \v", "line 1: expected a step"},
        {"wait", "line 1: expected 'wait SECONDS'"},
        {"wait -1", "not a non-negative number"},
        {"wait 1s", "'1s' is not"},
        {"wait nan", "'nan' is not"},
        {"wait 1e9", "longer than a day"},
        {"tap", "expected 'tap PATH'"},
        {"tap a b", "expected 'tap PATH'"},
        {"tap-quick", "expected 'tap-quick PATH'"},
        {"drag 7 Bg2", "'7' is not 'item:N'"},
        {"drag item:x Bg2", "'item:x' is not"},
        {"drag item:-1 Bg2", "'item:-1' is not"},
        {"drag item:99999999999 Bg2", "is not 'item:N'"},
        {"drag item:3", "expected 'drag item:N PATH'"},
        {"tap-at 800", "expected 'tap-at X Y'"},
        {"tap-at 800 y", "are not two numbers"},
        {"key home", "expected 'key NAME'"},
        {"key", "expected 'key NAME'"},
        {"key-down back", "only pressed"},
        {"key-up", "expected 'key NAME'"},
        {"fingers", "expected 'fingers N'"},
        {"fingers 11", "'11' is not a number of fingers"},
        {"fingers two", "'two' is not"},
        {"expect Coins", "expected 'expect FIELD=VALUE'"},
        {"expect =3", "expected 'expect FIELD=VALUE'"},
        {"expect active Bg1=maybe", "expected 'expect active PATH=true|false'"},
        {"expect active Bg1", "expected 'expect active PATH=true|false'"},
        {"screenshot", "expected 'screenshot FILE'"},
    };
    for (auto& [line, want] : cases) {
        // The bad line comes after good ones and a comment, so its number must be counted right.
        std::string text = "wait 1\n# note\n\n" + line + "\nwait 2\n";
        ReplayScript s;
        ReplayError e;
        EXPECT_FALSE(parse_replay(text, s, e)) << line;
        EXPECT_EQ(e.line, 4) << line;
        std::string msg = e.text();
        std::string located = want.rfind("line 1: ", 0) == 0 ? "line 4: " + want.substr(8) : want;
        EXPECT_NE(msg.find(located), std::string::npos) << line << " -> " << msg;
    }
}

TEST(ReplayParse, FramesCoverTheWait) {
    // Waits round up to whole frames: 0.001 s is 0.06 of a frame and gives 1, 0.51 s is 30.6 and
    // gives 31. Exact multiples must not gain a frame from float rounding, so 0.5 s stays at 30. A
    // negative wait gives 0.
    const float step = 1.0f / 60.0f;
    EXPECT_EQ(frames_for(0, step), 0);
    EXPECT_EQ(frames_for(0.5, step), 30);
    EXPECT_EQ(frames_for(1.0, step), 60);
    EXPECT_EQ(frames_for(0.001, step), 1);
    EXPECT_EQ(frames_for(0.51, step), 31);
    EXPECT_EQ(frames_for(-3, step), 0);
}

TEST(ReplayResolvers, FirstAnswerWinsAndKeysReplace) {
    clear_replay_resolvers();
    register_expect_resolver("a", [](const std::string& f) -> std::optional<std::string> {
        if (f == "x") return "1";
        return std::nullopt;
    });
    register_expect_resolver([](const std::string& f) -> std::optional<std::string> {
        if (f == "x" || f == "y") return "2";
        return std::nullopt;
    });
    // Same key again: replaces the first, keeping its place.
    register_expect_resolver("a", [](const std::string& f) -> std::optional<std::string> {
        if (f == "x") return "3";
        return std::nullopt;
    });
    HeadlessPlatform platform;
    World world(platform);
    // Resolvers are asked in order of registration until one returns a value. Had the replacement
    // moved to the end, the resolver without a key would answer x with 2. It does answer y, which
    // the first one passes on, and nobody answers z.
    EXPECT_EQ(resolve_expect(world, "x"), std::optional<std::string>("3"));
    EXPECT_EQ(resolve_expect(world, "y"), std::optional<std::string>("2"));
    EXPECT_EQ(resolve_expect(world, "z"), std::nullopt);
    clear_replay_resolvers();
    // Either resolver would have answered x, so an empty result shows that clearing drops those
    // with and without a key.
    EXPECT_EQ(resolve_expect(world, "x"), std::nullopt);
}

}  // namespace
