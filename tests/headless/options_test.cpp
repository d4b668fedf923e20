#include "app/options.h"

#include <gtest/gtest.h>

#include "app/settings_file.h"

using namespace lk;

namespace {

struct GoodLine {
    std::vector<std::string> args;
    std::function<void(const Options&)> check;
};

TEST(Options, GoodCommandLines) {
    const std::vector<GoodLine> cases = {
        {{},
         [](const Options& o) {
             EXPECT_EQ(o.mode, Options::Mode::play);
             EXPECT_FALSE(o.headless);
             EXPECT_FALSE(o.platform);
             EXPECT_FALSE(o.seconds);
         }},
        {{"--headless", "--scene", "a.json", "--replay", "r.txt", "--seconds", "2.5"},
         [](const Options& o) {
             EXPECT_TRUE(o.headless);
             EXPECT_EQ(o.scene, "a.json");
             EXPECT_EQ(o.replay, "r.txt");
             EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
         }},
        {{"--data-dir=/tmp/x", "--settings=s.json", "--platform=android", "--package-build"},
         [](const Options& o) {
             EXPECT_EQ(o.data_dir, "/tmp/x");
             EXPECT_EQ(o.settings_path, "s.json");
             EXPECT_EQ(*o.platform, "android");
             EXPECT_TRUE(o.package_build);
         }},
        {{"--platform", "web", "--screenshot", "out.png", "--content", "c"},
         [](const Options& o) {
             EXPECT_EQ(*o.platform, "web");
             EXPECT_EQ(o.screenshot, "out.png");
             EXPECT_EQ(o.content_dir, "c");
         }},
        {{"--seconds", "0"}, [](const Options& o) { EXPECT_DOUBLE_EQ(*o.seconds, 0); }},
        {{"check"},
         [](const Options& o) {
             EXPECT_EQ(o.mode, Options::Mode::check);
             EXPECT_EQ(o.check_scene, "");
         }},
        {{"check", "x.json", "--content", "c"},
         [](const Options& o) {
             EXPECT_EQ(o.mode, Options::Mode::check);
             EXPECT_EQ(o.check_scene, "x.json");
             EXPECT_EQ(o.content_dir, "c");
         }},
        // --help wins even after a bad option, so a user can always get the usage.
        {{"--help", "--bogus"}, [](const Options& o) { EXPECT_EQ(o.mode, Options::Mode::help); }},
    };
    for (auto& c : cases) {
        std::string line;
        for (auto& a : c.args)
            line += a + " ";
        SCOPED_TRACE(line);
        auto r = parse_options(c.args);
        ASSERT_TRUE(r.ok()) << r.error;
        c.check(r.options);
    }
}

TEST(Options, BadCommandLinesNameTheProblem) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--scene"}, "option --scene needs a value"},
        {{"--headless", "--replay"}, "option --replay needs a value"},
        {{"--scene="}, "option --scene needs a value"},
        {{"--headless=yes"}, "option --headless takes no value"},
        {{"--platform", "ios"}, "unknown platform 'ios'"},
        {{"--seconds", "-1"}, "--seconds needs a non-negative number, not '-1'"},
        {{"--seconds", "2s"}, "not '2s'"},
        {{"--seconds", "nan"}, "not 'nan'"},
        {{"--seconds", "inf"}, "not 'inf'"},
        {{"--seconds", "1e300"}, "--seconds 1e300 is longer than a day"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--headless", "check"}, "unexpected argument 'check'"},
        {{"check", "a.json", "b.json"}, "unexpected argument 'b.json'"},
        {{"check", "--replay", "r"}, "check takes no --replay"},
        {{"graph", "--watch"}, "graph takes no --replay, --seconds, --screenshot or --watch"},
        {{"check", "--out", "g.dot"}, "--out is an option of graph"},
        {{"--headless", "--watch"}, "--watch reloads a game shown in a window; it takes no --headless"},
    };
    for (auto& [args, want] : cases) {
        auto r = parse_options(args);
        EXPECT_FALSE(r.ok()) << args[0];
        EXPECT_NE(r.error.find(want), std::string::npos) << "got: " << r.error;
    }
}

TEST(SettingsFile, ReadsKeysAndResolvesPathsFromItsFolder) {
    auto r = parse_settings_text(
        R"({"platform":"web","package_build":true,"data_dir":"saves","scene":"/abs/s.json",
            "window":{"width":800,"height":360},"title":"T","future_key":1})",
        "s.json", "/base");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(*r.settings.platform, "web");
    EXPECT_TRUE(*r.settings.package_build);
    EXPECT_EQ(*r.settings.data_dir, "/base/saves");
    EXPECT_EQ(*r.settings.scene, "/abs/s.json");
    EXPECT_EQ(*r.settings.window_width, 800);
    EXPECT_EQ(*r.settings.window_height, 360);
    EXPECT_EQ(*r.settings.title, "T");
}

TEST(SettingsFile, BadValuesAreLocated) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{", "s.json: not valid JSON"},
        {"[1]", "s.json: expected a JSON object"},
        {R"({"platform":"ios"})", "s.json: platform: expected"},
        {R"({"package_build":"yes"})", "s.json: package_build: expected true or false"},
        {R"({"data_dir":""})", "s.json: data_dir: expected a non-empty string"},
        {R"({"window":{"width":10}})", "s.json: window/width: expected a whole number"},
        {R"({"window":{"width":1.5}})", "s.json: window/width: expected a whole number"},
        {R"({"window":{"depth":3}})", "s.json: window/depth: unknown key"},
    };
    for (auto& [text, want] : cases) {
        auto r = parse_settings_text(text, "s.json", "");
        EXPECT_FALSE(r.ok()) << text;
        EXPECT_NE(r.error.find(want), std::string::npos) << text << " -> " << r.error;
    }
}

}  // namespace
