// The real program solves each fixture panel by taps, then a second run on the same save folder
// finds the panels solved.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace {

int run_replay(const std::string& replay, const std::string& data) {
    const std::string fixtures = std::string(LATCHKEY_FIXTURES) + "/puzzles/";
    const std::string cmd = std::string("\"") + LATCHKEY_BINARY + "\" --headless --scene \"" + fixtures +
                            "panels.json\" --replay \"" + fixtures + replay + "\" --data-dir \"" + data +
                            "\"";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void solve_then_resume(const std::string& name) {
    const std::string data = lk::test::fresh_temp_dir("puzzles_replay_" + name);
    EXPECT_EQ(run_replay(name + ".replay", data), 0);
    EXPECT_EQ(run_replay(name + "_resumed.replay", data), 0);
}

}  // namespace

TEST(PanelReplay, EveryLockKindIsSolvedByTapsAndStaysSolved) {
    solve_then_resume("locks");
}

TEST(PanelReplay, EveryBoardKindIsSolvedByTapsAndStaysSolved) {
    solve_then_resume("boards");
}
