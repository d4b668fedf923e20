// The shipped game played by the real program from the title page to the completion page with its
// walkthrough, in one run and in two runs that share a data folder (the second resumes the first). It
// plays as the web page, where a watched video pays its coins at once.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace {

const std::string kWalkthrough = std::string(LATCHKEY_SOURCE_DIR) + "/content/walkthrough/game.replay";

// Runs one replay in a fresh program on the folder `dir`/data; `output` gets what it printed.
int play(const std::string& replay, const std::string& dir, std::string& output) {
    const std::string data = dir + "/data", log = dir + "/run.log";
    const std::string cmd = std::string("\"") + LATCHKEY_BINARY + "\" --headless --platform web --replay \"" + replay +
                            "\" --data-dir \"" + data + "\" > \"" + log + "\" 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(log);
    std::stringstream s;
    s << in.rdbuf();
    output = s.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(Walkthrough, PlaysTheShippedGameToTheCompletionPage) {
    std::string dir = lk::test::fresh_temp_dir("walkthrough");
    std::string output;
    EXPECT_EQ(play(kWalkthrough, dir, output), 0) << output;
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
}
