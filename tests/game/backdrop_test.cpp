// The shipped game's close-ups stand on a still picture of the room: the press on a hotspot takes
// a screen capture, and the view opens over it, the capture covering the screen.
#include <gtest/gtest.h>

#include <cmath>

#include "app/game_session.h"
#include "backends/headless/replay.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/visuals.h"
#include "support/fresh_process.h"
#include "support/temp_dir.h"

namespace {

const std::string kContent = std::string(LATCHKEY_SOURCE_DIR) + "/content";

class Backdrop : public ::testing::Test {
protected:
    void SetUp() override {
        lk::test::fresh_process();
        lk::SessionConfig cfg;
        cfg.content_dir = kContent;
        cfg.scene_path = kContent + "/scenes/main.json";
        cfg.settings.data_dir = lk::test::fresh_temp_dir("backdrop");
        cfg.settings.platform = lk::PlatformId::web;
#if LATCHKEY_HAVE_SDL
        cfg.drawing = true;  // real captures, with pictures of known size
        cfg.width = 800;
        cfg.height = 360;
#endif
        auto s = lk::GameSession::create(cfg);
        ASSERT_TRUE(s.session) << (s.errors.empty() ? "" : s.errors[0]);
        session_ = std::move(s.session);
        play("wait 0.1\ntap Title/Play_Page/New\ntap Title/inst/Start\nwait 0.3");
    }
    void play(const std::string& text) {
        lk::ReplayScript script;
        lk::ReplayError error;
        ASSERT_TRUE(lk::parse_replay(text, script, error)) << error.text();
        auto r = lk::run_replay(script, *session_);
        ASSERT_TRUE(r.ok()) << r.message;
    }
    lk::Node& bg() {
        return *session_->world().root().find("zoom_container/bg");
    }
    std::string shown() {
        auto* s = bg().get<lk::Sprite>();
        return s && bg().active_in_hierarchy() ? s->image : "";
    }

    std::unique_ptr<lk::GameSession> session_;
};

TEST_F(Backdrop, EachCloseUpOpensOverTheCaptureItsPressTook) {
    play("tap Bg1/zoom13\nwait 0.3\nexpect active zoom_container/zoom13=true");
    const std::string first = shown();
    EXPECT_EQ(first.rfind("@capture/", 0), 0u) << "the backdrop shows a capture: '" << first << "'";
#if LATCHKEY_HAVE_SDL
    // The capture is the screen's letterboxed view; shown, it covers the 16 x 7.2 world units.
    const lk::Vec2 size = bg().get<lk::Sprite>()->local_size();
    const lk::Vec3 scale = bg().lossy_scale();
    EXPECT_NEAR(size.x * scale.x, lk::kViewWidth, 0.1f);
    EXPECT_NEAR(size.y * scale.y, lk::kViewHeight, 0.1f);
#endif
    play("tap zoom_container/zoom_close\nwait 0.3\nexpect active zoom_container/bg=false");
    play("tap Bg1/zoom3\nwait 0.3\nexpect active zoom_container/zoom3=true");
    EXPECT_EQ(shown().rfind("@capture/", 0), 0u);
    EXPECT_NE(shown(), first) << "the second view stands on its own, newer capture";
}

// A press and release in one frame: the capture is taken at the end of that frame, so the view
// waits a frame for it rather than open over no picture (or an older one).
TEST_F(Backdrop, AQuickTapOpensOverItsOwnCapture) {
    play("tap-quick Bg1/zoom13\nwait 0.1\nexpect active zoom_container/zoom13=true");
    EXPECT_EQ(shown().rfind("@capture/", 0), 0u) << "'" << shown() << "'";
    const std::string first = shown();
    play(
        "tap zoom_container/zoom_close\nwait 0.3\ntap-quick Bg1/zoom3\nwait 0.1\n"
        "expect active zoom_container/zoom3=true");
    EXPECT_NE(shown(), first);
}

}  // namespace
