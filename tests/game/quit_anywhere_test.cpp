// A player may quit at any moment: the exit question says "Your progress is saved". So after every
// step of the walkthroughs, the save on disk must hold the game's saved state as it stands, or the
// next start loses what was done since the last save (a clue seen, a pane placed).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/global.h"
#include "core/save_file.h"
#include "support/shipped_game.h"

namespace {

struct Walk {
    const char* replay;
    lk::PlatformId platform;
};

class QuitAnywhere : public lk::test::ShippedGame, public ::testing::WithParamInterface<Walk> {
protected:
    // What a new process would load; nothing before the first save, when a new process starts the
    // same new game.
    std::optional<Global::SaveData> on_disk(const std::string& data_dir) {
        std::optional<Global::SaveData> d;
        for (const auto& e : std::filesystem::directory_iterator(data_dir)) {
            if (e.path().extension() != ".txt") continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            std::string why;
            EXPECT_TRUE(save_file::decode(s.str(), d.emplace(), why)) << why;
        }
        return d;
    }
};

// The members that differ, by name, for the failure message.
std::string differing(const Global::SaveData& memory, const Global::SaveData& disk) {
    std::string names;
    Global::SaveData::for_each_member(memory, [&](std::string_view name, const auto& m) {
        Global::SaveData::for_each_member(disk, [&](std::string_view other, const auto& d) {
            if constexpr (std::is_same_v<decltype(m), decltype(d)>)
                if (name == other && !(m == d))
                    names += std::string(names.empty() ? "" : ", ") + std::string(name);
        });
    });
    return names;
}

TEST_P(QuitAnywhere, TheSaveHoldsEveryStep) {
    const Walk w = GetParam();
    std::string data_dir;
    open("quit_anywhere", [&](lk::SessionConfig& cfg) {
        cfg.settings.platform = w.platform;
        data_dir = cfg.settings.data_dir;
    });
    ASSERT_FALSE(HasFatalFailure());
    std::ifstream in(std::string(LATCHKEY_SOURCE_DIR) + "/content/walkthrough/" + w.replay);
    std::string line;
    int number = 0, lost = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        play(line);
        ASSERT_FALSE(HasFatalFailure()) << "line " << number << ": " << line;
        auto disk = on_disk(data_dir);
        // A game started again (the completion page's way back) reads the file in its first frame.
        if (!disk || Global::state_.saved == Global::SaveData{}) continue;
        // Every start on these platforms makes the walkthrough video free again, whatever the file says.
        disk->video_activated = Global::video_activated;
        if (*disk == Global::state_.saved) continue;
        ADD_FAILURE() << "a quit after line " << number << " (" << line
                      << ") loses: " << differing(Global::state_.saved, *disk);
        if (++lost == 5) return;
    }
}

// The last pane plays the ending for a few seconds before the completion page. A quit in that time
// must not leave a game to resume that cannot be finished: every board done, the pane back in the
// bar with nowhere to go.
TEST_F(QuitAnywhere, AQuitDuringTheEndingLeavesAFinishedGame) {
    std::string data_dir;
    open("quit_ending", [&](lk::SessionConfig& cfg) {
        cfg.settings.platform = lk::PlatformId::desktop;
        data_dir = cfg.settings.data_dir;
    });
    ASSERT_FALSE(HasFatalFailure());
    std::ifstream in(std::string(LATCHKEY_SOURCE_DIR) + "/content/walkthrough/desktop.replay");
    std::string line, upto;
    const std::string last = "drag item:24 Bg4/board40/panel/24";
    while (std::getline(in, line) && line != last)
        upto += line + "\n";
    ASSERT_EQ(line, last);
    play(upto + last + "\nwait 0.2\nexpect active AndroidComplete=false");
    ASSERT_FALSE(HasFatalFailure());
    const auto disk = on_disk(data_dir);
    ASSERT_TRUE(disk);
    EXPECT_TRUE(disk->hit_arr[24]);
    EXPECT_FALSE(disk->resume) << "the title page would offer to resume a game with nothing left to do";
}

INSTANTIATE_TEST_SUITE_P(Walkthroughs, QuitAnywhere,
                         ::testing::Values(Walk{"desktop.replay", lk::PlatformId::desktop},
                                           Walk{"game.replay", lk::PlatformId::web},
                                           Walk{"keyboard.replay", lk::PlatformId::web}),
                         [](const ::testing::TestParamInfo<Walk>& p) {
                             std::string name = p.param.replay;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
