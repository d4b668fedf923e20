/*
 * Checks how command-line arguments, JSON settings text and the list of service setting names
 * become options, warnings and errors. Most of the tests are tables whose rows go through
 * parse_options or parse_settings_text in a loop. Accepted command lines are checked by a callback
 * on the parsed options, refused ones by looking for a fragment in the error text. Settings have
 * two grades of trouble: a doubtful key leaves the result ok and adds a warning, a bad value makes
 * the parse fail. One test reads the source tree, so it needs the sources on disk at
 * LATCHKEY_SOURCE_DIR.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/service_settings.h"
#include "app/settings_file.h"

using namespace lk;

namespace {

// An accepted command line with the assertions it must meet. The check is a function, not an
// expected Options value, so a row names just the fields it cares about.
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
             // Unset differs from zero: with no arguments seconds holds nothing, while the row for
             // --seconds 0 below must give a value of 0.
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
        {{"--platform", "web", "--screenshot", "out.png", "--content", "c", "--raster-cache=r"},
         [](const Options& o) {
             EXPECT_EQ(*o.platform, "web");
             EXPECT_EQ(o.screenshot, "out.png");
             EXPECT_EQ(o.content_dir, "c");
             EXPECT_EQ(o.raster_cache, "r");
         }},
        {{"--seconds", "0"}, [](const Options& o) { EXPECT_DOUBLE_EQ(*o.seconds, 0); }},
        {{"check"},
         [](const Options& o) {
             EXPECT_EQ(o.mode, Options::Mode::check);
             EXPECT_EQ(o.check_scene, "");
         }},
        {{"check", "x.json", "--content", "c"},
         [](const Options& o) {
             // check counts as a mode when it is the first argument, and the scene may follow it.
             // After an option, as in --headless check in the next table, it is refused as a stray
             // argument.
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
        // Adds the joined arguments to failures raised inside the callback, where the row itself
        // is out of reach.
        SCOPED_TRACE(line);
        auto r = parse_options(c.args);
        // A refused line ends the test here, because the callbacks dereference platform and
        // seconds, which a failed parse may have left unset.
        ASSERT_TRUE(r.ok()) << r.error;
        c.check(r.options);
    }
}

TEST(Options, BadCommandLinesNameTheProblem) {
    // The wanted text may be a whole message or just the part that quotes the value, such as not
    // '2s'. nan and inf are refused as numbers, while 1e300 is a finite double and so gets the
    // message about the day limit instead.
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
        {{"--watch", "--replay", "r.replay"},
         "--watch reloads the scene when it changes, which would start a replay over midway; it takes no "
         "--replay"},
    };
    for (auto& [args, want] : cases) {
        auto r = parse_options(args);
        // args[0] needs a row with at least one argument, so an empty command line can't go into
        // this table.
        EXPECT_FALSE(r.ok()) << args[0];
        EXPECT_NE(r.error.find(want), std::string::npos) << "got: " << r.error;
    }
}

// The second parameter is the name that messages start with, the third the folder for relative
// paths. future_key is in the text to show that an unknown top-level key doesn't fail the parse.
TEST(SettingsFile, ReadsKeysAndResolvesPathsFromItsFolder) {
    auto r = parse_settings_text(
        R"({"platform":"web","package_build":true,"data_dir":"saves","scene":"/abs/s.json",
            "window":{"width":800,"height":360},"title":"T","future_key":1})",
        "s.json", "/base");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(*r.settings.platform, "web");
    EXPECT_TRUE(*r.settings.package_build);
    // The relative saves is joined to the folder and becomes /base/saves, while the absolute scene
    // path on the next line is kept as written.
    EXPECT_EQ(*r.settings.data_dir, "/base/saves");
    EXPECT_EQ(*r.settings.scene, "/abs/s.json");
    EXPECT_EQ(*r.settings.window_width, 800);
    EXPECT_EQ(*r.settings.window_height, 360);
    EXPECT_EQ(*r.settings.title, "T");
}

TEST(SettingsFile, DoubtfulKeysAndValuesAreWarnedAboutWithTheirKey) {
    struct Case {
        std::string text;
        std::vector<std::string> warnings;
    };
    // A timeout of 0 is refused because its range starts above 0, whereas 0 rewarded seconds is
    // fine and 601 is one past the end. The last row expects an empty list: good values and
    // numbered names such as more_games.link6 must bring no warning.
    const std::vector<Case> cases = {
        {R"({"title": "a", "title": "b"})",
         {"s.json: title: written more than once; the last value is used"}},
        {R"({"services": {"push.app_id": "a", "push.app_id": "b"}})",
         {"s.json: services/push.app_id: written more than once; the last value is used"}},
        {R"({"future_key": 1})", {"s.json: future_key: unknown key; it is ignored"}},
        {R"({"services": {"remote_table.hots": "https://x.example"}})",
         {"s.json: services/remote_table.hots: no part of the game reads this name; it is ignored"}},
        {R"({"services": {"remote_table.timeout_seconds": "abc"}})",
         {"s.json: services/remote_table.timeout_seconds: expected seconds above 0 up to 120, got \"abc\"; "
          "the default is used"}},
        {R"({"services": {"remote_table.timeout_seconds": "0"}})",
         {"s.json: services/remote_table.timeout_seconds: expected seconds above 0 up to 120, got \"0\"; "
          "the default is used"}},
        {R"({"services": {"house_ads.rewarded_seconds": "601"}})",
         {"s.json: services/house_ads.rewarded_seconds: expected seconds from 0 to 600, got \"601\"; the "
          "default is used"}},
        {R"({"services": {"aids.hint_markers": "no"}})",
         {"s.json: services/aids.hint_markers: expected \"on\" or \"off\", got \"no\"; it counts as on"}},
        {R"({"services": {"remote_table.timeout_seconds": "2.5", "house_ads.rewarded_seconds": "0",
                          "aids.hint_markers": "off", "menus.brand2.developer_page": "x", "more_games.link6": "y"}})",
         {}},
    };
    for (auto& c : cases) {
        auto r = parse_settings_text(c.text, "s.json", "");
        EXPECT_TRUE(r.ok()) << c.text << ": " << r.error;
        // Compares the whole list, so a row also fails on an extra warning or on a different
        // order.
        EXPECT_EQ(r.warnings, c.warnings) << c.text;
    }
}

TEST(SettingsFile, EveryServiceNameTheGameReadsIsKnown) {
    // A name read in the code but missing here would be warned about as nothing's.
    std::set<std::string> known;
    for (auto& n : known_service_settings())
        known.insert(n);
    // Captures the name in a call written as service("group.name", with the comma after it. The
    // part before the first dot takes lower-case letters and underscores, the rest also digits and
    // more dots, so menus.brand2.developer_page matches. A name put together at run time does not.
    const std::regex read(R"re(service\("([a-z_]+\.[a-z_0-9.]+)"\s*,)re");
    int found = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(LATCHKEY_SOURCE_DIR)) {
        std::string path = e.path().string();
        // The path is tested for fragments, so /build also covers sibling folders such as
        // /build-debug.
        if (e.path().extension() != ".cpp" || path.find("/build") != std::string::npos ||
            path.find("/tests/") != std::string::npos)
            continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        // The iterator keeps positions in s and a pointer to the pattern, so both must be named
        // objects that outlive the loop. The default-made end marks the finish.
        for (std::sregex_iterator m(s.begin(), s.end(), read), end; m != end; ++m) {
            ++found;
            EXPECT_TRUE(known.count((*m)[1].str())) << (*m)[1].str() << " read in " << path;
        }
    }
    // If the pattern no longer matched any call, the loop would check nothing and pass; this count
    // makes that a failure.
    EXPECT_GT(found, 0);
}

TEST(SettingsFile, BadValuesAreLocated) {
    // Both widths get the same message: 1.5 isn't whole, and 10 is whole but still refused, so the
    // size is checked too. An unknown key inside window is an error, unlike one at the top level
    // or in services, which brings a warning.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{", "s.json: not valid JSON"},
        {"[1]", "s.json: expected a JSON object"},
        {R"({"platform":"ios"})", "s.json: platform: expected"},
        {R"({"package_build":"yes"})", "s.json: package_build: expected true or false"},
        {R"({"data_dir":""})", "s.json: data_dir: expected a non-empty string"},
        {R"({"window":{"width":10}})", "s.json: window/width: expected a whole number"},
        {R"({"window":{"width":1.5}})", "s.json: window/width: expected a whole number"},
        {R"({"window":{"depth":3}})", "s.json: window/depth: unknown key"},
        // The system would take the path as ending at the NUL: another folder or file.
        {R"({"data_dir":"saves\u0000x"})", "s.json: data_dir: holds a NUL"},
        {R"({"scene":"main.json\u0000.bak"})", "s.json: scene: holds a NUL"},
        {R"({"raster_cache":"/tmp/r\u0000"})", "s.json: raster_cache: holds a NUL"},
    };
    for (auto& [text, want] : cases) {
        auto r = parse_settings_text(text, "s.json", "");
        EXPECT_FALSE(r.ok()) << text;
        EXPECT_NE(r.error.find(want), std::string::npos) << text << " -> " << r.error;
    }
}

}  // namespace
