// The player's aids on the shipped game: the hint markers show exactly what a tap would do now, a
// setting turns them off, two fingers resting show them, keys play the game, and no aid writes the
// save file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/game_session.h"
#include "backends/headless/replay.h"
#include "core/global.h"
#include "platform/core/probes.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "rooms/zoom_touch.h"
#include "support/fresh_process.h"
#include "support/temp_dir.h"

namespace {

const std::string kContent = std::string(LATCHKEY_SOURCE_DIR) + "/content";

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Aids : public ::testing::Test {
protected:
    void start(const std::string& markers_setting = "") {
        open(markers_setting);
        if (HasFatalFailure()) return;
        play("wait 0.1\ntap Title/Play_Page/New\ntap Title/inst/Start\nwait 0.3\nexpect active Bg1=true");
    }
    // The game at its title page, as a start of the program shows it; `again` keeps the data folder.
    void open(const std::string& markers_setting = "", bool again = false) {
        session_.reset();
        lk::test::fresh_process();
        if (!again) data_ = lk::test::fresh_temp_dir("aids");
        lk::SessionConfig cfg;
        cfg.content_dir = kContent;
        cfg.scene_path = kContent + "/scenes/main.json";
        cfg.settings.data_dir = data_;
        cfg.settings.platform = lk::PlatformId::web;
        if (!markers_setting.empty()) cfg.settings.services["aids.hint_markers"] = markers_setting;
        auto s = lk::GameSession::create(cfg);
        ASSERT_TRUE(s.session) << (s.errors.empty() ? "" : s.errors[0]);
        session_ = std::move(s.session);
    }
    void play(const std::string& text) {
        lk::ReplayScript script;
        lk::ReplayError error;
        ASSERT_TRUE(lk::parse_replay(text, script, error)) << error.text();
        auto r = lk::run_replay(script, *session_);
        ASSERT_TRUE(r.ok()) << r.message;
    }
    std::string probe(const std::string& field) {
        return lk::resolve_expect(session_->world(), field).value_or("<unknown>");
    }
    // The markers shown while H is held, then H let go.
    std::string markers() {
        play("key-down h\nwait 0.1");
        std::string m = probe("aids.markers");
        play("key-up h");
        EXPECT_EQ(probe("aids.markers"), "") << "the markers go with the key";
        return m;
    }
    std::string save_bytes() { return read_file(data_ + "/Escape.txt"); }
    lk::Node* node(const std::string& path) { return session_->world().root().find(path); }

    std::string data_;
    std::unique_ptr<lk::GameSession> session_;
};

TEST_F(Aids, MarkersShowWhatATapDoesNowAndNothingElse) {
    start();
    EXPECT_EQ(
        markers(),
        "Bg1/zoom15,Bg1/zoom13,Bg1/zoom3,inventory/left_arw,Bg1/zoom4,inventory/right_arw,Bg1/obj3,Bg1/obj1");

    // While a pickup flies the game takes no taps: no marker promises one.
    play("tap Bg1/obj3\nkey-down h\nwait 0.1");
    EXPECT_EQ(probe("aids.markers"), "");
    play("wait 1.2\nkey-up h");
    // The can settled the hearth for good.
    EXPECT_EQ(markers(), "Bg1/zoom15,Bg1/zoom13,Bg1/zoom3,inventory/left_arw,inventory/right_arw,Bg1/obj1");

    // A hotspot whose end conditions now hold refuses the tap, though its collider is still on; so
    // does one whose own clues, once marked seen by the tap, end it. Neither is marked.
    auto* note = node("Bg1/zoom13")->get<Zoom_Touch>();
    auto* grate = node("Bg1/zoom3")->get<Zoom_Touch>();
    note->zoom_end_conditions = "obj3";
    grate->seen_true = "30";
    grate->zoom_end_conditions = "seen30";
    EXPECT_EQ(markers(), "Bg1/zoom15,inventory/left_arw,inventory/right_arw,Bg1/obj1");
    EXPECT_FALSE(Global::seen_arr[30]) << "asking changed no flag";
    play("tap Bg1/zoom13\nwait 0.3\nexpect zoom=false\nexpect active Bg1=true");
    note->zoom_end_conditions = "";

    // In a close-up only its own things are marked; the lock's keys are not (they are in plain sight,
    // and which to press is the puzzle).
    play("tap Bg1/zoom15\nwait 0.3\nexpect zoom=true");
    EXPECT_EQ(markers(), "");
    play("tap zoom_container/zoom_close\nwait 0.3");

    // A popup covers the play screen: nothing under it is marked.
    play("key back\nwait 0.1\nexpect active Exit=true");
    EXPECT_EQ(markers(), "");
    play("tap Exit/No\nwait 0.3");
}

TEST_F(Aids, APickedItemMarksOnlyTheTargetsItFits) {
    start();
    play("tap Bg1/obj1\nwait 1.2\ntap Bg1/obj3\nwait 1.2");
    // The key (item 1) fits the cupboard's lock; the can (item 3) fits nothing here.
    for (auto [item, board_marked] : {std::pair{1, true}, std::pair{3, false}}) {
        play("key tab");  // the focus starts somewhere; walk it to the item's icon
        for (int i = 0;
             i < 20 && probe("aids.focus").find("Boxes/iBox/" + std::to_string(item)) == std::string::npos;
             ++i)
            play("key tab");
        ASSERT_NE(probe("aids.focus").find("/" + std::to_string(item)), std::string::npos)
            << probe("aids.targets");
        play("key enter\nwait 0.2");
        EXPECT_EQ(probe("aids.held"), std::to_string(item));
        EXPECT_EQ(markers().find("Bg1/board1") != std::string::npos, board_marked) << item;
        play("key enter\nwait 0.2\nexpect aids.held=0");  // Enter on the icon again puts it back
    }
    // A drag by the pointer marks the same targets while it lasts.
    lk::Node* icon = lk::resolve_item(session_->world(), 1);
    ASSERT_NE(icon, nullptr);
    auto& in = session_->world().input();
    in.pointer_down(in.to_window(icon->position().xy()));
    play("key-down h\nwait 0.1");
    EXPECT_NE(probe("aids.markers").find("Bg1/board1"), std::string::npos);
    in.pointer_up(in.to_window(icon->position().xy()));
    play("key-up h\nwait 0.1\nexpect hit_arr[1]=false");
}

// A panel over the title page only keeps presses from what is under it: Tab walks the buttons of
// the page on top, never the panel itself nor the buttons it covers.
TEST_F(Aids, TabOnTheTitlePageWalksTheButtonsOnTop) {
    open();
    play("wait 0.1\nexpect aids.targets=Title/Play_Page/New\nkey tab\nkey enter\nwait 0.3");
    play("expect active Title/inst=true\nexpect aids.targets=Title/inst/Start");
    play("key tab\nexpect aids.focus=Title/inst/Start\nkey enter\nwait 0.3\nexpect active Bg1=true");
    play("tap Bg1/obj1\nwait 1.5");

    open("", true);
    play(
        "wait 0.1\nexpect aids.targets=Title/Play_Page/New,Title/Play_Page/Resume\nkey tab\nkey enter\nwait "
        "0.3");
    play("expect active Title/Play_Page/Alert=true");
    play("expect aids.targets=Title/Play_Page/Alert/Yes,Title/Play_Page/Alert/No");
    play("key tab\nkey tab\nexpect aids.focus=Title/Play_Page/Alert/No\nkey enter\nwait 0.3");
    play("expect active Title/Play_Page/Alert=false\nexpect inv_arr=0,0,0,0,0,1");
}

// The question before a new game covers the page: a press beside it, on what it leaves of the title
// page's buttons, does not go past it.
TEST_F(Aids, TheNewGameQuestionTakesEveryPressUntilAnswered) {
    start();
    play("tap Bg1/obj1\nwait 1.5");
    open("", true);
    play("wait 0.1\ntap Title/Play_Page/New\nwait 0.3\nexpect active Title/Play_Page/Alert=true");
    // The left end of "New game" and a point on the rain, outside the question's panel.
    play("tap-at 250 460\nwait 0.3\ntap-at 1500 200\nwait 0.3");
    play("expect active Title/Play_Page/Alert=true\nexpect active Title/inst=false");
    play("tap Title/Play_Page/Alert/No\nwait 0.3\nexpect active Title/Play_Page/Alert=false");
}

TEST_F(Aids, TheSettingTurnsMarkersOffAndKeysStillPlay) {
    start("off");
    EXPECT_EQ(markers(), "");
    // Tab walks the hall in reading order: the top row first, each row from the left.
    play(
        "key tab\nexpect aids.focus=Bg1/zoom15\nkey tab\nkey tab\nkey tab\nexpect "
        "aids.focus=inventory/left_arw\n"
        "key tab\nkey tab\nkey tab\nkey tab\nexpect aids.focus=Bg1/obj1\nkey enter\nwait 1.2\n"
        "expect inv_arr=0,0,0,0,0,1");
}

TEST_F(Aids, TwoFingersRestingShowTheMarkersUntilOneLifts) {
    start();
    play("fingers 1\nwait 1\nexpect aids.markers=");
    play("fingers 2\nwait 0.3\nexpect aids.markers=");
    play("wait 0.3");
    EXPECT_NE(probe("aids.markers"), "");
    play("fingers 1\nexpect aids.markers=\nfingers 0");
}

TEST_F(Aids, NoAidWritesTheSaveFile) {
    start();
    play("tap Bg1/obj1\nwait 1.5");
    const std::string before = save_bytes();
    ASSERT_FALSE(before.empty());
    // Markers by key and by fingers, the focus walked both ways, an item picked and put back.
    play(
        "key-down h\nwait 0.5\nkey-up h\nfingers 2\nwait 1\nfingers 0\n"
        "key tab\nkey tab\nkey tab\nkey shift-tab\nkey up\nkey down\nwait 0.2");
    for (int i = 0; i < 20 && probe("aids.focus").find("Boxes/iBox/1") == std::string::npos; ++i)
        play("key tab");
    play(
        "key enter\nwait 0.3\nexpect aids.held=1\nkey-down h\nwait 0.3\nkey-up h\nkey enter\nwait "
        "0.3\nexpect aids.held=0");
    EXPECT_EQ(save_bytes(), before);
}

// The keyboard walkthrough, by the real program: the title page, the hall and the study's tin.
TEST(AidsProgram, KeysAlonePlayTheFirstRooms) {
    const std::string dir = lk::test::fresh_temp_dir("aids_keys");
    const std::string cmd = std::string("\"") + LATCHKEY_BINARY + "\" --headless --platform web --replay \"" +
                            kContent + "/walkthrough/keyboard.replay\" --data-dir \"" + dir + "/data\" > \"" +
                            dir + "/run.log\" 2>&1";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file(dir + "/run.log");
}

}  // namespace
