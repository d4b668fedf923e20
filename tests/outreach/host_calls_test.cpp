// The host page reaches the game only through the listed methods, each with the argument it takes.
#include "outreach/host_calls.h"

#include <gtest/gtest.h>

#include "../core/core_fixture.h"
#include "platform/log/repeated_warnings.h"

using namespace core_test;

// Calls go straight into the host entry point on a live scene, so the tests see its return value,
// its effects on the game and the warnings it logs.
struct HostCalls : CoreFixture {
    void SetUp() override {
        make_root();
        go_live();
        // Start-up lines are dropped because the flood test counts every line in the log.
        log->lines.clear();
    }
    // has_argument tells a call with no argument from one carrying empty text, two cases the
    // refusal table lists separately.
    bool call(const char* method, const std::string& argument, bool has_argument = true) {
        return outreach::call_from_host(*world, method, argument, has_argument);
    }
};

TEST_F(HostCalls, ListedMethodsRunWithTheirArgument) {
    EXPECT_TRUE(call("android_coin_update", "70"));
    EXPECT_EQ(Global::Coins, 70);
    EXPECT_TRUE(call("nimbus_call", "games.example.org"));
    EXPECT_EQ(Global::website_name, "games.example.org");
    // The argument says whether the game runs, not whether it is paused: "0" pauses the audio and
    // "1" resumes it.
    EXPECT_TRUE(call("game_pause_status", "0"));
    EXPECT_TRUE(platform->audio().paused());
    EXPECT_TRUE(call("game_pause_status", "1"));
    EXPECT_FALSE(platform->audio().paused());
    EXPECT_TRUE(call("game_vfx_control", "0"));
    EXPECT_FALSE(Global::vfx_sound);
    g->package_build = true;
    EXPECT_TRUE(call("webview_game_complete", "", false));
    // The whole host record is compared, so this also shows that the five calls before this one
    // sent nothing back to the page.
    EXPECT_EQ(platform->host_.calls,
              std::vector<std::string>{"send_message_fun(Quillmoor_1,Completed,Completed)"});
    EXPECT_TRUE(call("game_music_control", "3"));
    EXPECT_EQ(Global::main_music_val, 3);
}

TEST_F(HostCalls, EverythingElseIsIgnoredWithAWarning) {
    // Values other than zero make a reset visible, should ResetData or another refused name get
    // through.
    Global::Coins = 40;
    Global::progress_count = 3;
    struct Case {
        const char* method;
        const char* argument;
        bool has_argument;
        const char* why;
    };
    // Names match by exact case, so a capital A is enough to refuse android_coin_update. A number
    // must be the entire text, without a space, plus sign or fraction, and 99999999999 is refused
    // as well, being past the 32-bit limit of 2147483647.
    const Case cases[] = {
        {"ResetData", "", false, "not a method the host may call"},
        {"SaveGame", "", false, "not a method the host may call"},
        {"game_end", "", false, "not a method the host may call"},
        {"black_end", "", false, "not a method the host may call"},
        {"Android_coin_update", "70", true, "not a method the host may call"},
        {"android_coin_update", "", false, "it takes one whole number"},
        {"android_coin_update", "", true, "it takes one whole number"},
        {"android_coin_update", "7x", true, "it takes one whole number"},
        {"android_coin_update", "1.5", true, "it takes one whole number"},
        {"android_coin_update", " 7", true, "it takes one whole number"},
        {"android_coin_update", "+7", true, "it takes one whole number"},
        {"android_coin_update", "99999999999", true, "it takes one whole number"},
        {"nimbus_call", "", false, "it takes one text"},
        {"back_to_game", "now", true, "it takes no argument"},
    };
    for (const auto& c : cases) {
        // Seven rows expect the same android_coin_update warning, so a line left from one row
        // would let the next pass without logging.
        log->lines.clear();
        EXPECT_FALSE(call(c.method, c.argument, c.has_argument)) << c.method << "(" << c.argument << ")";
        EXPECT_TRUE(
            logged(lk::LogLevel::warning, std::string("host call ") + c.method + " ignored: " + c.why))
            << c.method << "(" << c.argument << ")";
    }
    EXPECT_EQ(Global::Coins, 40);
    EXPECT_EQ(Global::progress_count, 3);
    EXPECT_TRUE(platform->host_.calls.empty());
}

TEST_F(HostCalls, AnUnreadableNameIsNotWrittenIntoTheLog) {
    // The line break would make the rest of the name look like a log entry of its own, so a fixed
    // text stands in for the name.
    EXPECT_FALSE(call("x\nerror: forged line", "", false));
    EXPECT_TRUE(
        logged(lk::LogLevel::warning, "host call (unreadable name) ignored: not a method the host may call"));
}

TEST_F(HostCalls, NamesAndTextsAreTakenWholeAndControlCharactersRefused) {
    using namespace std::string_view_literals;
    Global::Coins = 40;
    Global::website_name = "before";
    struct Case {
        std::string_view method, argument, why;
    };
    // The sv suffix keeps the zero byte and what follows it. The first name is 20 bytes long, and
    // a comparison that stopped at the zero would take it for the listed 19-letter one. The bytes
    // c2 85 are UTF-8 for U+0085, a control character beyond ASCII.
    const Case cases[] = {
        {"android_coin_update\0"sv, "999", "(unreadable name) ignored: not a method the host may call"},
        {"android_coin_update\0x"sv, "999", "(unreadable name) ignored: not a method the host may call"},
        {"nimbus_call", "games.example.org\0.evil"sv,
         "nimbus_call ignored: its text holds a control character"},
        {"nimbus_call", "games.example.org\r\nerror: forged",
         "nimbus_call ignored: its text holds a control character"},
        {"nimbus_call", "games\x7f.example.org", "nimbus_call ignored: its text holds a control character"},
        {"nimbus_call", "games\xc2\x85.example.org",
         "nimbus_call ignored: its text holds a control character"},
    };
    for (const auto& c : cases) {
        log->lines.clear();
        // The fixture's call() takes the method as a C string and would cut the name at its zero
        // byte, so the views are passed directly.
        EXPECT_FALSE(outreach::call_from_host(*world, c.method, c.argument, true)) << c.why;
        EXPECT_TRUE(logged(lk::LogLevel::warning, "host call " + std::string(c.why))) << c.why;
    }
    EXPECT_EQ(Global::Coins, 40);
    EXPECT_EQ(Global::website_name, "before");
    // Letters past ASCII are text like any other.
    EXPECT_TRUE(call("nimbus_call", "spiele.example.org/\xc3\xbc"));
    // The bytes c3 bc encode the letter U+00FC, so a byte above 7f is not refused for its value
    // alone.
    EXPECT_EQ(Global::website_name, "spiele.example.org/\xc3\xbc");
}

TEST_F(HostCalls, AFloodOfIgnoredCallsIsWrittenInShort) {
    double now = 0;
    // The clock is a variable captured by reference, so the test moves time by hand. The limits
    // here are 10 lines and 2 seconds.
    lk::RepeatedWarnings warnings(10, 2, [&] { return now; });
    // Every name is different, yet the calls share one limit because they are refused for the same
    // reason.
    for (int i = 0; i < 1000; ++i)
        EXPECT_FALSE(outreach::call_from_host(*world, "no_such_" + std::to_string(i), "", false, &warnings));
    // A listed method still runs in the middle of the flood and adds no line, so the log stays at
    // 10.
    EXPECT_TRUE(outreach::call_from_host(*world, "android_coin_update", "5", true, &warnings));
    EXPECT_EQ(Global::Coins, 5);
    EXPECT_EQ(log->lines.size(), 10u);
    // Three seconds is past the 2-second window; the flush then sums up what was held back, 1000
    // refused calls less the 10 written, or 990.
    now = 3;
    warnings.flush();
    EXPECT_TRUE(logged(lk::LogLevel::warning,
                       "990 more host calls ignored (not a method the host may call) in the last 2 s"));
}
