// The shipped game played by the real program from the title page to the completion page with its
// walkthrough, in one run and in two runs that share a data folder (the second resumes the first). It
// plays as the web page, where a watched video pays its coins at once.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace {

const std::string kWalkthrough = std::string(LATCHKEY_SOURCE_DIR) + "/content/walkthrough/game.replay";

// Runs one replay in a fresh program on the folder `dir`/data; `output` gets what it printed.
int play(const std::string& replay, const std::string& dir, std::string& output) {
    const std::string data = dir + "/data", log = dir + "/run.log";
    const std::string cmd = std::string("\"") + LATCHKEY_BINARY + "\" --headless --platform web --replay \"" +
                            replay + "\" --data-dir \"" + data + "\" > \"" + log + "\" 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(log);
    std::stringstream s;
    s << in.rdbuf();
    output = s.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The save file the walkthrough ends with, as a 64-bit FNV-1a hash. A change to the game or to the
// walkthrough that changes the end state changes it: check the new state is meant, then update it.
constexpr const char* kGoldenEndState = "d46911ca077a2da5";

std::string end_state_hash(const std::string& dir) {
    std::string file;
    for (const auto& e : std::filesystem::directory_iterator(dir + "/data"))
        if (e.path().extension() == ".txt") file = e.path().string();
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s.str())
        h = (h ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return file.empty() ? "no save file" : hex;
}

}  // namespace

TEST(Walkthrough, PlaysTheShippedGameToTheCompletionPage) {
    std::string dir = lk::test::fresh_temp_dir("walkthrough");
    std::string output;
    EXPECT_EQ(play(kWalkthrough, dir, output), 0) << output;
    EXPECT_EQ(end_state_hash(dir), kGoldenEndState) << "the walkthrough's final save changed";
}

// A quick finger or a slow phone delivers a tap's press and release in one frame: each tap must
// still do exactly one thing, so the game ends as the walkthrough's own taps end it.
TEST(Walkthrough, EveryTapMadeInOneFrameStillFinishes) {
    std::ifstream in(kWalkthrough);
    std::string line, quick;
    int taps = 0;
    while (std::getline(in, line)) {
        if (line.rfind("tap ", 0) == 0) {
            line = "tap-quick " + line.substr(4);
            ++taps;
        }
        quick += line + "\n";
    }
    ASSERT_GT(taps, 0) << "the walkthrough has no taps";
    std::string dir = lk::test::fresh_temp_dir("walkthrough_quick");
    std::ofstream(dir + "/quick.replay") << quick;
    std::string output;
    EXPECT_EQ(play(dir + "/quick.replay", dir, output), 0) << output;
    EXPECT_EQ(end_state_hash(dir), kGoldenEndState);
}

TEST(Walkthrough, AStopHalfwayResumesInANewProcessAndFinishes) {
    std::ifstream in(kWalkthrough);
    std::string line, first, second;
    bool past = false;
    while (std::getline(in, line)) {
        if (!past && line.rfind("# -- halfway", 0) == 0) {
            past = true;
            continue;
        }
        (past ? second : first) += line + "\n";
    }
    ASSERT_TRUE(past) << "the walkthrough has no '# -- halfway' line";
    std::string dir = lk::test::fresh_temp_dir("walkthrough_resume");
    std::ofstream(dir + "/first.replay") << first;
    // Every game resumes in the first room, which is where the walkthrough stands at its halfway line.
    std::ofstream(dir + "/second.replay")
        << "wait 0.1\nexpect resume=true\ntap Title/Play_Page/Resume\nwait 0.3\n"
           "expect active Bg1=true\n"
        << second;
    std::string output;
    ASSERT_EQ(play(dir + "/first.replay", dir, output), 0) << output;
    EXPECT_EQ(play(dir + "/second.replay", dir, output), 0) << output;
    EXPECT_EQ(end_state_hash(dir), kGoldenEndState) << "a resumed game must end as an unbroken one";
}
