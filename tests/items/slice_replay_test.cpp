// The shipped scene's playable slice, played from the title page to the completion page by the real
// program with the walkthrough replay.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <string>

TEST(SliceReplay, PlaysFromTheTitleToTheCompletionPage) {
    namespace fs = std::filesystem;
    fs::path data = fs::path(::testing::TempDir()) / "items_slice_replay";
    fs::remove_all(data);
    fs::create_directories(data);
    const std::string cmd = std::string("\"") + LATCHKEY_BINARY + "\" --headless --replay \"" +
                            LATCHKEY_SOURCE_DIR + "/content/walkthrough/slice.replay\" --data-dir \"" +
                            data.string() + "\"";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
