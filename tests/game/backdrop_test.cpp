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
#include "support/shipped_game.h"

namespace {

class Backdrop : public lk::test::ShippedGame {
protected:
    void SetUp() override {
        open("backdrop", [](lk::SessionConfig& cfg) {
#if LATCHKEY_HAVE_SDL
            cfg.drawing = true;  // real captures, with pictures of known size
            cfg.width = 800;
            cfg.height = 360;
#endif
        });
        if (HasFatalFailure()) return;
        play("wait 0.1\ntap Title/Play_Page/New\ntap Title/inst/Start\nwait 0.3");
    }
    lk::Node& bg() {
        return *session_->world().root().find("zoom_container/bg");
    }
    std::string shown() {
        auto* s = bg().get<lk::Sprite>();
        return s && bg().active_in_hierarchy() ? s->image : "";
    }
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
