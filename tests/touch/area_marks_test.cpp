// The area map on the shipped game: each spot left to do gets a mark a player sees on a small
// phone, for as long as the map holds the game's input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/game_session.h"
#include "backends/headless/replay.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/paint_layout.h"
#include "support/shipped_game.h"

namespace {

const lk::Vec2 kPhone{780, 360};

class AreaMarks : public lk::test::ShippedGame {
protected:
    void SetUp() override {
        open("area_marks");
        if (HasFatalFailure()) return;
    }
    // The largest clearly visible thing drawn over the marker's spot, in CSS pixels.
    float mark_px(const std::string& marker) {
        lk::World& w = session_->world();
        const lk::Vec2 at = w.root().find(marker)->position().xy();
        float best = 0;
        for (const auto& item : lk::build_draw_list(w)) {
            if (item.kind != lk::DrawKind::quad || item.color.a < 0.5f || item.order < 16) continue;
            const lk::Vec2 c = item.local_to_world.apply({0, 0});
            if (std::hypot(c.x - at.x, c.y - at.y) > 0.05f) continue;
            const lk::Vec2 px = lk::shown_pixel_size(item, kPhone);
            best = std::max(best, std::min(px.x, px.y));
        }
        return best;
    }
};

TEST_F(AreaMarks, EachOpenSpotIsMarkedLargeAndStaysMarkedWhileTheMapHoldsInput) {
    play(
        "wait 0.1\ntap Title/Play_Page/New\ntap Title/inst/Start\nwait 0.3\n"
        "tap Left_menu/Purchase\nwait 0.2\ntap RV_Popup/Watch\nwait 0.3\nexpect Coins=10\n"
        "tap Left_menu/Area_Show\nwait 0.3\nexpect active Areas/Area4=true\nexpect active Areas/Area7=true");
    for (float t : {0.3f, 1.2f, 2.0f}) {
        SCOPED_TRACE(t);
        EXPECT_GE(mark_px("Areas/Area4"), 40.0f);
        EXPECT_GE(mark_px("Areas/Area7"), 40.0f);
        play("wait " + std::to_string(t == 0.3f ? 0.9f : 0.8f));
    }
}

}  // namespace
