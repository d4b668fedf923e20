// The host page's calls into the shipped game, at any moment of play: the input is a list of steps, each
// a host call (a listed method or any name, with an edge number, any text or no argument), some frames,
// or the next steps of the walkthrough. Whatever a host sends, the game must not crash, the purse never
// goes below zero and only the listed methods are taken.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/register_components.h"
#include "backends/headless/replay.h"
#include "core/global.h"
#include "fuzz/quiet_log.h"
#include "outreach/host_calls.h"
#include "platform/core/class_state.h"

namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(LATCHKEY_SOURCE_DIR) / "content";
constexpr const char* kMethods[] = {"nimbus_call",        "android_coin_update", "game_pause_status",
                                    "game_music_control", "game_vfx_control",    "webview_game_complete",
                                    "back_to_game",       "ita_mid_call"};
constexpr int kNumbers[] = {0,
                            1,
                            2,
                            3,
                            4,
                            -1,
                            10,
                            std::numeric_limits<int>::max(),
                            std::numeric_limits<int>::min(),
                            std::numeric_limits<int>::max() - 5};
constexpr std::size_t kMaxSteps = 40;

struct Game {
    Game() {
        lk::register_all_components();
        fuzz::quiet_log();
        std::ifstream in(kContent / "walkthrough" / "game.replay");
        // One script a line, so play can stop anywhere and go on later; expects are left out, as the
        // host's calls change what they would read.
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#' || line.rfind("expect", 0) == 0) continue;
            lk::ReplayScript step;
            lk::ReplayError error;
            if (!lk::parse_replay(line, step, error)) std::abort();
            walkthrough.push_back(std::move(step));
        }
        data = fs::temp_directory_path() / ("latchkey-fuzz-host-" + std::to_string(::getpid()));
    }
    std::vector<lk::ReplayScript> walkthrough;
    fs::path data;
};

struct Reader {
    const std::uint8_t* p;
    std::size_t left;
    bool more() const { return left > 0; }
    std::uint8_t byte() {
        if (!left) return 0;
        --left;
        return *p++;
    }
    std::string text(std::size_t n) {
        n = std::min(n, left);
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n;
        left -= n;
        return s;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Game game;
    if (size < 2) return 0;
    Reader in{data, size};
    const std::uint8_t setup = in.byte();

    lk::reset_all_class_state();
    std::error_code ec;
    fs::remove_all(game.data, ec);
    fs::create_directories(game.data, ec);
    lk::SessionConfig config;
    config.content_dir = kContent.string();
    config.scene_path = (kContent / "scenes" / "main.json").string();
    config.settings.data_dir = game.data.string();
    constexpr lk::PlatformId kPlatforms[] = {lk::PlatformId::web, lk::PlatformId::android,
                                             lk::PlatformId::desktop};
    config.settings.platform = kPlatforms[setup % 3];
    config.settings.package_build = setup & 4;
    auto start = lk::GameSession::create(config);
    if (!start.session) std::abort();
    lk::GameSession& session = *start.session;

    std::size_t next = 0;
    for (std::size_t n = 0; n < kMaxSteps && in.more() && session.running(); ++n) {
        const std::uint8_t op = in.byte();
        switch (op % 4) {
            case 0:
            case 1: {
                const std::uint8_t which = in.byte();
                // Mostly listed names; now and then any name the input spells.
                std::string method = which < 240 ? kMethods[which % 8] : in.text(in.byte() % 80);
                const std::uint8_t kind = in.byte();
                std::string argument;
                bool has = true;
                if (kind % 4 == 0)
                    has = false;
                else if (kind % 4 == 1)
                    argument = std::to_string(kNumbers[(kind / 4) % 10]);
                else
                    argument = in.text(in.byte() % 64);
                bool taken = outreach::call_from_host(session.world(), method, argument, has);
                bool listed = false;
                for (const char* m : kMethods)
                    listed = listed || method == m;
                if (taken && !listed) std::abort();
                break;
            }
            case 2: {
                const int frames = 1 + in.byte() % 120;
                for (int f = 0; f < frames && session.running(); ++f)
                    session.step_frame();
                break;
            }
            default: {
                const std::size_t steps = 1 + in.byte() % 24;
                for (std::size_t s = 0; s < steps && next < game.walkthrough.size() && session.running(); ++s)
                    (void)lk::run_replay(game.walkthrough[next++], session);
                break;
            }
        }
        if (Global::Coins < 0) std::abort();
    }
    return 0;
}
