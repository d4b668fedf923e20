/*
 * Calls the program's command line inside the test process, with string streams in place of the
 * terminal, and checks exit codes, messages and what a running scene saw. The world is out of a
 * test's reach once the call returns, so a probe component in the scene copies time and settings
 * into a global on every tick. The fixture clears that global and makes a fresh folder before each
 * of its tests. Later tests turn to the data folder: who may hold it, which leftovers are cleared,
 * and how a save reaches the disk.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/core/registry.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/services/data_folder.h"
#include "platform/services/platform.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

using namespace lk;
namespace fs = std::filesystem;

namespace {

// What the running game saw, read back after the command line returns.
struct Seen {
    // Still 0 after a run that was refused before its first frame, which several tests rely on.
    int ticks = 0;
    double now = 0;
    // A copy, so it stays readable after the world it came from is gone.
    Settings settings;
};
// The scene creates the probe from its class name, so a test has no object to ask and the two meet
// here.
Seen g_seen;

class TimeProbe : public Component {
public:
    static void reflect(Reflector<TimeProbe>&) {}
    void on_tick(float) override {
        ++g_seen.ticks;
        // Overwritten on each tick: after the run it holds the time of the last one.
        g_seen.now = world().time().unscaled_now;
        g_seen.settings = world().settings();
    }
};

std::string fixture(const std::string& name) {
    return std::string(LATCHKEY_FIXTURES) + "/replay/" + name;
}

struct CommandLine : ::testing::Test {
    void SetUp() override {
        // Scene files find the class by this name, so it must be registered before a run loads
        // one.
        Registry::instance().add<TimeProbe>("TimeProbe");
        // Tests in one process share the global; without the reset, counts would carry over from
        // the test before.
        g_seen = {};
        dir = lk::test::fresh_temp_dir("cli");
    }
    // Takes the arguments without a program name. Both streams are emptied first, so `out` and
    // `err` describe the latest run only.
    int run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return run_command_line(args, out, err);
    }
    std::string write(const std::string& name, const std::string& text) {
        std::string p = (dir / name).string();
        // The unnamed stream closes at the end of this statement, so the text is on disk before a
        // run opens the file.
        std::ofstream(p) << text;
        return p;
    }
    // Only names the folder. It does not exist until a run or a test makes it.
    std::string data() { return (dir / "data").string(); }

    fs::path dir;
    std::ostringstream out, err;
};

TEST_F(CommandLine, SecondsAdvanceGameTimeOnTheVirtualClock) {
    EXPECT_EQ(run({"--headless", "--scene", fixture("clock.json"), "--data-dir", data(), "--seconds", "2"}),
              0)
        << err.str();
    // 2 seconds in 120 ticks makes each tick 1/60 s of game time, however long the run really
    // took.
    EXPECT_EQ(g_seen.ticks, 120);
    EXPECT_NEAR(g_seen.now, 2.0, 1e-3);
    EXPECT_TRUE(fs::is_directory(data()));  // the data folder is made when missing
}

// --seconds gives the length of the whole run, not an addition to the replay: the wait covers 30
// ticks and 30 more follow, making 60. Adding the two would give 90.
TEST_F(CommandLine, ReplayThenSecondsRunsOnToTheTotal) {
    std::string script = write("w.replay", "wait 0.5\n");
    EXPECT_EQ(run({"--headless", "--scene", fixture("clock.json"), "--data-dir", data(), "--replay", script,
                   "--seconds", "1"}),
              0)
        << err.str();
    EXPECT_EQ(g_seen.ticks, 60);
}

TEST_F(CommandLine, MalformedSceneListsEveryErrorAndExits1) {
    std::string scene = fixture("broken.json");
    // A game start and the check command must both refuse the scene with the same messages.
    for (auto args : {std::vector<std::string>{"--headless", "--scene", scene, "--data-dir", data()},
                      std::vector<std::string>{"check", scene}}) {
        EXPECT_EQ(run(args), 1) << args[0];
        std::string e = err.str();
        EXPECT_NE(
            e.find(scene + ": /root/children/0/components/0/type: unknown component class \"NoSuchClass\""),
            std::string::npos)
            << e;
        // A second error from a later node shows that loading goes on after the first one.
        EXPECT_NE(e.find(scene + ": /root/children/1/active: expected a boolean"), std::string::npos) << e;
    }
    // The count is not reset between the two runs, so 0 covers both.
    EXPECT_EQ(g_seen.ticks, 0);
}

TEST_F(CommandLine, CheckPassesAGoodScene) {
    EXPECT_EQ(run({"check", fixture("plain.json")}), 0) << err.str();
    EXPECT_NE(out.str().find("plain.json: ok"), std::string::npos);
}

TEST_F(CommandLine, MissingSceneIsNamed) {
    std::string nowhere = (dir / "nowhere.json").string();
    EXPECT_EQ(run({"--headless", "--scene", nowhere, "--data-dir", data()}), 1);
    EXPECT_NE(err.str().find("no scene file at " + nowhere), std::string::npos) << err.str();
    EXPECT_EQ(run({"check", nowhere}), 1);
}

// Exit code 2 means the script could not be read or parsed, 3 that it ran and an expect failed, 0
// that every expect held.
TEST_F(CommandLine, ReplayOutcomesAndTheirExitCodes) {
    std::string bad = write("bad.replay", "wait 1\ntap\n");
    EXPECT_EQ(run({"--headless", "--scene", fixture("plain.json"), "--data-dir", data(), "--replay", bad}),
              2);
    EXPECT_NE(err.str().find(bad + ": line 2: expected 'tap PATH'"), std::string::npos) << err.str();

    std::string fails = fixture("plain_fails.replay");
    EXPECT_EQ(run({"--headless", "--scene", fixture("plain.json"), "--data-dir", data(), "--replay", fails}),
              3);
    EXPECT_NE(err.str().find("line 3: expected active Shelf=true, got false"), std::string::npos)
        << err.str();

    EXPECT_EQ(run({"--headless", "--scene", fixture("plain.json"), "--data-dir", data(), "--replay",
                   fixture("plain.replay")}),
              0)
        << err.str();

    EXPECT_EQ(run({"--headless", "--scene", fixture("plain.json"), "--data-dir", data(), "--replay",
                   (dir / "none.replay").string()}),
              2);
    EXPECT_NE(err.str().find("cannot read replay script"), std::string::npos) << err.str();

    // A folder reads as an empty stream; it must not pass as a script with nothing to fail.
    EXPECT_EQ(
        run({"--headless", "--scene", fixture("plain.json"), "--data-dir", data(), "--replay", dir.string()}),
        2);
    EXPECT_NE(err.str().find("it is a folder"), std::string::npos) << err.str();
}

TEST_F(CommandLine, SettingsFileGivesDefaultsAndTheCommandLineWins) {
    std::string settings =
        write("settings.json", R"({"platform":"web","package_build":true,"data_dir":"from_settings"})");
    // 0.1 s is about six ticks, enough for the probe to copy the settings.
    ASSERT_EQ(
        run({"--headless", "--settings", settings, "--scene", fixture("clock.json"), "--seconds", "0.1"}), 0)
        << err.str();
    EXPECT_EQ(g_seen.settings.platform, PlatformId::web);
    EXPECT_TRUE(g_seen.settings.package_build);
    // A relative data_dir counts from the settings file's own folder, not from the working
    // directory.
    EXPECT_EQ(fs::path(g_seen.settings.data_dir), dir / "from_settings");

    // The same file again, now with options that contradict its platform and data_dir.
    ASSERT_EQ(run({"--headless", "--settings", settings, "--platform", "android", "--data-dir", data(),
                   "--scene", fixture("clock.json"), "--seconds", "0.1"}),
              0)
        << err.str();
    EXPECT_EQ(g_seen.settings.platform, PlatformId::android);
    EXPECT_EQ(g_seen.settings.data_dir, data());
}

TEST_F(CommandLine, BadInputsExit2WithAMessage) {
    std::string bad_settings = write("bad.json", R"({"platform":"ios"})");
    // Arguments paired with a part of the message they must give. In the second case --seconds
    // comes last, so no value follows it.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--nope"}, "unknown option '--nope'"},
        {{"--headless", "--seconds"}, "needs a value"},
        {{"--settings", bad_settings}, "bad.json: platform: expected"},
        {{"--settings", (dir / "absent.json").string()}, "cannot read the settings file"},
        {{"--content", (dir / "absent").string()}, "is not a folder"},
    };
    for (auto& [args, want] : cases) {
        EXPECT_EQ(run(args), 2) << args[0];
        EXPECT_NE(err.str().find(want), std::string::npos) << err.str();
    }
}

TEST_F(CommandLine, HelpListsTheOptions) {
    EXPECT_EQ(run({"--help"}), 0);
    for (const char* o : {"--headless", "--scene", "--data-dir", "--settings", "--platform",
                          "--package-build", "--replay", "--seconds", "--screenshot", "check"})
        EXPECT_NE(out.str().find(o), std::string::npos) << o;
}

}  // namespace

#ifdef LATCHKEY_HAVE_SDL
// Takes one picture from a step inside the replay and one from the option, so both ways of asking
// are covered.
TEST_F(CommandLine, HeadlessScreenshotsAreDrawnOffscreen) {
    auto is_png = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        char sig[8] = {};
        in.read(sig, 8);
        // The stream turns false when fewer than eight bytes could be read, so a missing or
        // cut-off file does not count as a PNG.
        return in && std::string(sig, 8) == "\x89PNG\r\n\x1a\n";
    };
    fs::path last = dir / "last.png", step = dir / "step.png";
    std::string script = write("shot.replay", "tap Door\nscreenshot " + step.string() + "\n");
    EXPECT_EQ(run({"--headless", "--scene", fixture("plain.json"), "--data-dir", data(), "--replay", script,
                   "--screenshot", last.string()}),
              0)
        << err.str();
    EXPECT_TRUE(is_png(last));
    EXPECT_TRUE(is_png(step));
}
#endif

TEST_F(CommandLine, ADataFolderThatIsAFileIsNamedWhereItWasGiven) {
    std::string file = write("not_a_folder", "x");
    std::string settings = write("s.json", R"({"data_dir": "not_a_folder"})");
    // The message must start with the place the bad path came from: the settings file and its key,
    // or the option.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--settings", settings}, "latchkey: " + settings + ": data_dir: cannot use " + file},
        {{"--data-dir", file}, "latchkey: --data-dir: cannot use " + file},
    };
    for (auto& [args, said] : cases) {
        std::vector<std::string> all = {"--headless", "--scene", fixture("clock.json")};
        all.insert(all.end(), args.begin(), args.end());
        EXPECT_EQ(run(all), 1);
        // Compared whole, so any extra line on the error stream fails as well.
        EXPECT_EQ(err.str(), said + " as the data folder: something that is not a folder is there\n");
    }
}

TEST_F(CommandLine, ARunWhoseSaveCannotBeWrittenSaysWhyAndExits1) {
    std::string scene = std::string(LATCHKEY_FIXTURES) + "/check/tiny_game.json";
    // The limit of 256 bytes makes the save's write fail. Exit code and message come back joined
    // in one string and are compared together.
    std::string said = lk::test::with_file_size_limit(256, [&] {
        int code = run({"--headless", "--scene", scene, "--data-dir", data(), "--seconds", "1"});
        return std::to_string(code) + " " + err.str();
    });
    EXPECT_EQ(said, "1 latchkey: the game's progress could not be saved: File too large\n");
    // A failed save must not leave a partial file under the real save name.
    EXPECT_FALSE(fs::exists(fs::path(data()) / "Escape.txt"));
    // With room on the disk the same run saves and ends well.
    EXPECT_EQ(run({"--headless", "--scene", scene, "--data-dir", data(), "--seconds", "1"}), 0) << err.str();
    EXPECT_TRUE(fs::exists(fs::path(data()) / "Escape.txt"));
}

TEST_F(CommandLine, ASecondCopyOnTheSameDataFolderRefusesToStart) {
    fs::create_directories(data());
    // Left by a copy killed while saving; a copy that holds the folder clears them.
    std::string stale = (fs::path(data()) / "Escape.txt.tmp.4242.7").string();
    std::ofstream(stale) << "half";
    // Has ".tmp" in its name but lacks the two numbers of a temporary name, so the clean-up must
    // leave it.
    std::string keep = (fs::path(data()) / "notes.tmp.txt").string();
    std::ofstream(keep) << "mine";
    {
        // Holds the folder until the end of this block, playing the part of the first copy.
        std::unique_ptr<DataFolderLock> first;
        std::string error;
        ASSERT_EQ(DataFolderLock::acquire(data(), first, error), DataFolderLock::Result::locked) << error;
        EXPECT_EQ(run({"--headless", "--scene", fixture("clock.json"), "--data-dir", data()}), 1);
        EXPECT_NE(err.str().find("another copy of the game is using the data folder " + data()),
                  std::string::npos)
            << err.str();
        EXPECT_EQ(g_seen.ticks, 0);
        // The refused copy does not hold the folder, so it must not clear files there: they could
        // belong to a save in progress.
        EXPECT_TRUE(fs::exists(stale));
    }
    // The lock went with `first`, so the same arguments now start, and this run clears the
    // leftover.
    EXPECT_EQ(run({"--headless", "--scene", fixture("clock.json"), "--data-dir", data()}), 0) << err.str();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(keep));
}

TEST_F(CommandLine, ALockThatIsNoRegularFileStopsTheRunAndNothingIsMadeOutside) {
    // Never made by the test itself. Opening the dangling link in a way that creates files would
    // make it appear.
    std::string outside = (dir / "outside.txt").string();
    std::ofstream(dir / "kept.txt") << "mine";
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const std::vector<Case> cases = {
        {"a folder", [](const fs::path& p) { fs::create_directories(p); }},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a link to nothing", [&](const fs::path& p) { fs::create_symlink(outside, p); }},
        {"a link to a file", [&](const fs::path& p) { fs::create_symlink(dir / "kept.txt", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the lock of the case before. Links are deleted themselves, not what they point
        // to, so kept.txt stays.
        fs::remove_all(data());
        fs::create_directories(data());
        c.make(fs::path(data()) / ".lock");
        EXPECT_EQ(run({"--headless", "--scene", fixture("clock.json"), "--data-dir", data()}), 1);
        EXPECT_NE(err.str().find("latchkey: cannot lock the data folder " + data() + ": "), std::string::npos)
            << err.str();
        EXPECT_EQ(g_seen.ticks, 0);
        EXPECT_FALSE(fs::exists(outside));
    }
    // One case linked the lock to this file; its content must have come through unchanged.
    std::ifstream kept(dir / "kept.txt");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "mine");
}

TEST(DataFolder, EveryWriteGoesThroughItsOwnTemporaryName) {
    // Two names for the same target must differ, so that two writes never share one temporary
    // file.
    std::string a = temporary_name("/d/Escape.txt"), b = temporary_name("/d/Escape.txt");
    EXPECT_NE(a, b);
    EXPECT_TRUE(is_temporary_name(fs::path(a).filename().string()));
    // Near misses: one or both numbers missing, a number with a letter in it, or nothing before
    // ".tmp".
    for (const char* other :
         {"Escape.txt", "Escape.txt.tmp", "Escape.txt.tmp.12", "x.tmp.1.2a", "tmp.1.2", ".tmp.1.2"})
        EXPECT_FALSE(is_temporary_name(other)) << other;
    std::string dir = lk::test::fresh_temp_dir("tmpnames");
    FileStorage storage(dir);
    std::string error;
    ASSERT_TRUE(storage.write_atomic(dir + "/Escape.txt", "abc", error)) << error;
    // One entry means the temporary file is gone once the write has succeeded.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_EQ(fs::file_size(dir + "/Escape.txt"), 3u);
}
