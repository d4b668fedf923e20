// The walkthrough pins: each listed walkthrough played by the real program reaches every expect in the
// state its pin holds (a hash of each group of state and of the node transforms). A run that drifts in
// timing or position fails at the first expect it reaches differently, naming what moved.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

const std::string kSource = LATCHKEY_SOURCE_DIR;
const std::string kPins = kSource + "/tests/game/pins";
const char* kRenew = "bash tools/renew_pins.sh";

struct Pinned {
    std::string name, replay, platform;
};

std::vector<Pinned> pinned() {
    std::vector<Pinned> out;
    std::ifstream in(kPins + "/pins.list");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Pinned p;
        if (words >> p.name >> p.replay >> p.platform) out.push_back(p);
    }
    return out;
}

// The lines that are not comments.
std::vector<std::string> pin_lines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') out.push_back(line);
    return out;
}

// "saved, transforms" from two pin lines of one expect.
std::string moved(const std::string& stored, const std::string& now) {
    std::istringstream a(stored), b(now);
    std::string wa, wb, out;
    while (a >> wa && b >> wb)
        if (wa != wb) out += (out.empty() ? "" : ", ") + wa.substr(0, wa.find('='));
    return out;
}

TEST(WalkthroughPin, EveryExpectReachesThePinnedState) {
    const auto list = pinned();
    ASSERT_FALSE(list.empty()) << "no walkthroughs in " << kPins << "/pins.list";
    for (const auto& p : list) {
        SCOPED_TRACE(p.name);
        const std::string dir = lk::test::fresh_temp_dir("pin_" + p.name);
        const std::string out = dir + "/now.pin";
        const std::string cmd = std::string("\"") + LATCHKEY_BINARY + "\" --headless --platform " +
                                p.platform + " --replay \"" + kSource + "/" + p.replay + "\" --data-dir \"" +
                                dir + "/data\" --pin \"" + out + "\" > \"" + dir + "/run.log\" 2>&1";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
        const auto stored = pin_lines(kPins + "/" + p.name + ".pin");
        const auto now = pin_lines(out);
        ASSERT_FALSE(stored.empty()) << "no pin " << p.name << ".pin; write it with " << kRenew;
        for (std::size_t i = 0; i < std::min(stored.size(), now.size()); ++i) {
            if (stored[i] == now[i]) continue;
            ADD_FAILURE() << "at the expect of " << now[i].substr(0, now[i].find(' ', 5)) << " (" << i + 1
                          << " of " << stored.size() << ") " << moved(stored[i], now[i])
                          << " moved.\nA change that moves the game on purpose renews the pins: " << kRenew;
            break;
        }
        EXPECT_EQ(now.size(), stored.size()) << "expects reached; renew with " << kRenew << " if meant";
    }
}

}  // namespace
