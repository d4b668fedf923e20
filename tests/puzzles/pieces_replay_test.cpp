// The real program plays the pieces fixture by taps: every board a player can solve is solved, and
// the two stock goals no move reaches stay unsolved after the search tool's moves.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <string>

TEST(PiecesReplay, SolvableBoardsAreSolvedByTapsAndStockGoalsStayUnsolved) {
    namespace fs = std::filesystem;
    const fs::path data = fs::path(::testing::TempDir()) / "puzzles_pieces_replay";
    fs::remove_all(data);
    fs::create_directories(data);
    const std::string fixtures = std::string(LATCHKEY_FIXTURES) + "/puzzles/";
    const std::string cmd = std::string("\"") + LATCHKEY_BINARY + "\" --headless --scene \"" + fixtures +
                            "pieces.json\" --replay \"" + fixtures + "pieces.replay\" --data-dir \"" +
                            data.string() + "\"";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
