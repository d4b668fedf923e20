// SIGTERM and SIGINT end the program within a second whatever it is doing, and the save stays whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "app/command_line.h"
#include "app/quit_signals.h"
#include "core/global.h"
#include "core/save_file.h"
#include "platform/core/registry.h"
#include "platform/files/bounded_file.h"
#include "support/temp_dir.h"

extern char** environ;

using namespace lk;
namespace fs = std::filesystem;

namespace {

std::string tiny_game() {
    return std::string(LATCHKEY_FIXTURES) + "/check/tiny_game.json";
}

bool wait_for(const std::function<bool()>& done, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// The child's exit status once it ended within `seconds`; else it is killed and -1 comes back.
int status_within(pid_t pid, double seconds) {
    int status = 0;
    bool ended = wait_for([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, seconds);
    if (ended) return status;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

void expect_whole_save(const fs::path& data) {
    std::string bytes, error;
    ASSERT_TRUE(read_bounded_file((data / "Escape.txt").string(), 1 << 20, bytes, error)) << error;
    Global::SaveData d;
    EXPECT_TRUE(save_file::decode(bytes, d, error)) << error;
}

// A frame that never ends, as a huge text or a runaway script would make one.
class EndlessFrame : public Component {
public:
    static void reflect(Reflector<EndlessFrame>&) {}
    void on_tick(float) override {
        std::ofstream(marker) << "in the frame";
        for (volatile bool forever = true; forever;) {
        }
    }
    static inline std::string marker;
};

}  // namespace

TEST(QuitSignals, AFrameThatRunsOnIsCutShortAndTheSaveStaysWhole) {
    fs::path dir = test::fresh_temp_dir("quit_frame");
    EndlessFrame::marker = (dir / "marker").string();
    // The tiny game with one more node, whose first frame never ends.
    std::string text, error;
    ASSERT_TRUE(read_bounded_file(tiny_game(), 1 << 20, text, error)) << error;
    auto doc = nlohmann::json::parse(text);
    doc["root"]["children"].push_back({{"name", "spin"}, {"components", {{{"type", "EndlessFrame"}}}}});
    std::string scene = (dir / "endless.json").string();
    std::ofstream(scene) << doc.dump();
    for (int sig : {SIGTERM, SIGINT}) {
        fs::path data = dir / ("data" + std::to_string(sig));
        fs::remove(EndlessFrame::marker);
        pid_t pid = ::fork();
        if (pid == 0) {
            Registry::instance().add<EndlessFrame>("EndlessFrame");
            install_quit_signals();
            std::ostringstream out, err;
            _exit(run_command_line(
                {"--headless", "--scene", scene, "--data-dir", data.string(), "--seconds", "100"}, out, err));
        }
        ASSERT_TRUE(wait_for([] { return fs::exists(EndlessFrame::marker); }, 20)) << "never ran a frame";
        ::kill(pid, sig);
        int status = status_within(pid, 10);
        ASSERT_NE(status, -1) << "still running 10 s after signal " << sig;
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
        expect_whole_save(data);
    }
}

// Taking the signals starts no thread: a second thread makes every stream read and allocation of the
// start take a lock (the window library alone reads a 100 KB file a byte at a time).
TEST(QuitSignals, TakingThemStartsNoThread) {
    pid_t pid = ::fork();
    if (pid == 0) {
        auto threads = [] {
            int n = 0;
            for ([[maybe_unused]] auto& t : fs::directory_iterator("/proc/self/task"))
                ++n;
            return n;
        };
        const int before = threads();
        install_quit_signals();
        _exit(threads() == before ? 0 : 1);
    }
    int status = status_within(pid, 10);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a thread was started";
}

#ifdef LATCHKEY_HAVE_SDL
TEST(QuitSignals, ARunThatDrawsEndsOnTheSignalBetweenFrames) {
    // Drawing starts the window library, which takes these signals as a close of a window this
    // run never looks at.
    fs::path dir = test::fresh_temp_dir("quit_draw");
    fs::path data = dir / "data";
    std::string shot = (dir / "shot.png").string(), data_dir = data.string(), scene = tiny_game();
    std::vector<std::string> args = {LATCHKEY_BINARY, "--headless", "--scene", scene,          "--data-dir",
                                     data_dir,        "--seconds",  "86400",   "--screenshot", shot};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, LATCHKEY_BINARY, nullptr, nullptr, argv.data(), environ), 0);
    ASSERT_TRUE(wait_for([&] { return fs::exists(data / "Escape.txt"); }, 20)) << "the game never started";
    ::kill(pid, SIGTERM);
    int status = status_within(pid, 10);
    ASSERT_NE(status, -1) << "still running 10 s after SIGTERM";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    expect_whole_save(data);
}
#endif
