// The host page reaches the game only through the listed methods, each with the argument it takes.
#include "outreach/host_calls.h"

#include <gtest/gtest.h>

#include "../core/core_fixture.h"

using namespace core_test;

struct HostCalls : CoreFixture {
    void SetUp() override {
        make_root();
        go_live();
        log->lines.clear();
    }
    bool call(const char* method, const std::string& argument, bool has_argument = true) {
        return outreach::call_from_host(*world, method, argument, has_argument);
    }
};

TEST_F(HostCalls, ListedMethodsRunWithTheirArgument) {
    EXPECT_TRUE(call("android_coin_update", "70"));
    EXPECT_EQ(Global::Coins, 70);
    EXPECT_TRUE(call("nimbus_call", "games.example.org"));
    EXPECT_EQ(Global::website_name, "games.example.org");
    EXPECT_TRUE(call("game_pause_status", "0"));
    EXPECT_TRUE(platform->audio().paused());
    EXPECT_TRUE(call("game_pause_status", "1"));
    EXPECT_FALSE(platform->audio().paused());
    EXPECT_TRUE(call("game_vfx_control", "0"));
    EXPECT_FALSE(Global::vfx_sound);
    g->package_build = true;
    EXPECT_TRUE(call("webview_game_complete", "", false));
    EXPECT_EQ(platform->host_.calls,
              std::vector<std::string>{"send_message_fun(Quillmoor_1,Completed,Completed)"});
    EXPECT_TRUE(call("game_music_control", "3"));
    EXPECT_EQ(Global::main_music_val, 3);
}

TEST_F(HostCalls, EverythingElseIsIgnoredWithAWarning) {
    Global::Coins = 40;
    Global::progress_count = 3;
    struct Case {
        const char* method;
        const char* argument;
        bool has_argument;
        const char* why;
    };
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
    EXPECT_FALSE(call("x\nerror: forged line", "", false));
    EXPECT_TRUE(
        logged(lk::LogLevel::warning, "host call (unreadable name) ignored: not a method the host may call"));
}
