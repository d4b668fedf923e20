// The shipped scene in the package build: start-up finds everything a host's calls use.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

TEST(PackageBuild, TheShippedSceneHasTheNodeBackToGameFades) {
    const std::string dir = lk::test::fresh_temp_dir("package_build"), log = dir + "/run.log";
    const std::string cmd = std::string("\"") + LATCHKEY_BINARY +
                            "\" --headless --platform web --package-build --seconds 1 --data-dir \"" + dir +
                            "/data\" > \"" + log + "\" 2>&1";
    // The shell sends both output streams to run.log, so the checks below can print whatever the
    // run said.
    const int status = std::system(cmd.c_str());
    std::ifstream in(log);
    std::stringstream s;
    s << in.rdbuf();
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED comes first; a run ended
    // by a signal fails here too.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << s.str();
    EXPECT_EQ(s.str().find("black_mc...missing"), std::string::npos) << s.str();
}
