// The shipped game played through on the desktop, where no video pays: the desktop walkthrough finishes
// it without a coin, each panel solved from its clue, and leaves by the way back to the title page.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace {

TEST(DesktopWalkthrough, FinishesTheGameWithoutCoins) {
    const std::string dir = lk::test::fresh_temp_dir("desktop_walkthrough");
    const std::string log = dir + "/run.log";
    const std::string cmd = std::string("\"") + LATCHKEY_BINARY +
                            "\" --headless --platform desktop --replay \"" + LATCHKEY_SOURCE_DIR +
                            "/content/walkthrough/desktop.replay\" --data-dir \"" + dir + "/data\" > \"" +
                            log + "\" 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(log);
    std::stringstream out;
    out << in.rdbuf();
    ASSERT_TRUE(WIFEXITED(status)) << out.str();
    EXPECT_EQ(WEXITSTATUS(status), 0) << out.str();
}

}  // namespace
