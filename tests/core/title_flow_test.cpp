// The title page end to end through the command line and replay scripts, and the shipped default scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/command_line.h"
#include "core/save_file.h"
#include "core_fixture.h"

using namespace core_test;

namespace {

std::string fixture(const std::string& name) {
    return std::string(LATCHKEY_FIXTURES) + "/core/" + name;
}

// Runs the whole program in this process, with its output captured and its data kept under the
// fixture's directory.
struct TitleFlow : CoreFixture {
    // Each run is a fresh process as far as the game's class-wide state goes.
    int run(std::vector<std::string> args) {
        // The runs share one process, so without this a later run would start with the state the
        // last one left. The data file stays, which lets one run load what another wrote.
        Global::reset_class_state();
        out.str("");
        err.str("");
        args.insert(args.begin(), "--headless");
        args.push_back("--data-dir");
        args.push_back((dir / "data").string());
        return lk::run_command_line(args, out, err);
    }
    std::string data_file() const { return (dir / "data" / "Escape.txt").string(); }
    // Call before run(), so that the game finds the file when it starts. Coins, an item and its
    // flag are set to values a new game does not have.
    void saved_game() {
        Global::SaveData d;
        d.resume = true;
        d.Coins = 40;
        d.obj_arr.set(12);
        d.inv_arr.push_back(12);
        d.progress_count = 1;
        // No run has made the data directory yet, and the file cannot be written without it.
        std::filesystem::create_directories(dir / "data");
        write_bytes(data_file(), save_file::encode(d));
    }
    std::ostringstream out, err;
};

}  // namespace

TEST_F(TitleFlow, FirstRunGoesStraightToTheInstructions) {
    EXPECT_EQ(run({"--scene", fixture("title.json"), "--replay", fixture("first_run.replay")}), 0)
        << err.str();
    EXPECT_TRUE(std::filesystem::exists(data_file()));
}

TEST_F(TitleFlow, ASavedGameWarnsBeforeANewGame) {
    saved_game();
    EXPECT_EQ(run({"--scene", fixture("title.json"), "--replay", fixture("saved_game.replay")}), 0)
        << err.str();
}

TEST_F(TitleFlow, ResumeKeepsTheSavedGame) {
    saved_game();
    EXPECT_EQ(run({"--scene", fixture("title.json"), "--replay", fixture("resume.replay")}), 0) << err.str();
}

TEST_F(TitleFlow, TheDefaultSceneWritesAFileAndTheNextRunLoadsIt) {
    std::string scene = std::string(LATCHKEY_SOURCE_DIR) + "/content/scenes/main.json";
    // Stops here on failure, since the rest reads the file this run writes.
    ASSERT_EQ(run({"--scene", scene, "--seconds", "1"}), 0) << err.str();
    Global::SaveData d;
    std::string error;
    ASSERT_TRUE(save_file::decode(read_bytes(data_file()), d, error)) << error;
    // A run in which nothing is pressed must save the same values as a default SaveData.
    EXPECT_EQ(d, Global::SaveData{});
    // Change the file between runs; the second run must show what it holds.
    d.Coins = 77;
    // The script expects the Resume button to be active, and then taps it.
    d.resume = true;
    write_bytes(data_file(), save_file::encode(d));
    std::string script = (dir / "loaded.replay").string();
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the run opens it.
    std::ofstream(script) << "wait 0.2\nexpect Coins=77\nexpect active Title/Play_Page/Resume=true\n"
                             "tap Title/Play_Page/Resume\nwait 0.2\nexpect active Bg1=true\n";
    EXPECT_EQ(run({"--scene", scene, "--replay", script}), 0) << err.str() << out.str();
}
