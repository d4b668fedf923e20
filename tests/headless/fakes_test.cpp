/*
 * Tests what stands in for the platform's services in a headless run. The ad fake records calls at
 * once but holds their answers until the next delivery, so a test sets outcomes first, makes the
 * calls, then delivers. Screen capture has two sources: a plain run uses a recording fake, a
 * drawing run the rendered frame, and the reported picture size shows which one answered.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_session.h"
#include "app/register_components.h"
#include "backends/headless/headless_platform.h"
#include "support/temp_dir.h"

using namespace lk;

namespace {

TEST(HeadlessAds, RecordsEachCallAndAnswersOnTheNextDelivery) {
    HeadlessPlatform p;
    // An outcome is set for one network and format. Calls without one succeed: a load answers
    // loaded, a show completed.
    p.ads_.answer_load("secondary", AdFormat::rewarded, AdOutcome::failed);
    p.ads_.answer_show("primary", AdFormat::rewarded, AdOutcome::skipped);
    std::vector<std::string> answers;
    // Builds a callback that keeps its own copy of the label, so each answer can be traced to its
    // call.
    auto note = [&](std::string label) {
        return [&answers, label](AdOutcome o) { answers.push_back(label + "=" + to_string(o)); };
    };
    AdNetworks& ads = p.ads();
    ads.load("primary", AdFormat::interstitial, "unit-a", note("a"));
    ads.load("secondary", AdFormat::rewarded, "video", note("b"));
    ads.show("primary", AdFormat::rewarded, "unit-r", note("c"));
    ads.show("primary", AdFormat::interstitial, "unit-a", note("d"));
    ads.show("primary", AdFormat::banner, "unit-b", nullptr);  // no completion wanted: recorded only
    EXPECT_TRUE(answers.empty()) << "answers come on a later frame, never inside the call";
    p.deliver();
    // Answers keep the order of the calls; only b and c had an outcome set.
    EXPECT_EQ(answers, (std::vector<std::string>{"a=loaded", "b=failed", "c=skipped", "d=completed"}));
    EXPECT_EQ(p.ads_.lines(), (std::vector<std::string>{
                                  "load primary interstitial unit-a",
                                  "load secondary rewarded video",
                                  "show primary rewarded unit-r",
                                  "show primary interstitial unit-a",
                                  "show primary banner unit-b",
                              }));
    EXPECT_EQ(p.ads_.count("show", AdFormat::interstitial), 1);
    EXPECT_EQ(p.ads_.count("load", AdFormat::banner), 0);
    p.deliver();
    EXPECT_EQ(answers.size(), 4u) << "each call answers once";
}

struct CaptureSession : ::testing::Test {
    std::unique_ptr<GameSession> start(bool drawing) {
        // Must come before the session is created, because loading the scene looks up component
        // classes by name.
        register_all_components();
        SessionConfig cfg;
        cfg.headless = true;
        cfg.drawing = drawing;
        // A window size apart from the fake's 1600 x 720 tells the two sources apart.
        cfg.width = 320;
        cfg.height = 144;
        cfg.scene_path = std::string(LATCHKEY_FIXTURES) + "/replay/plain.json";
        cfg.settings.data_dir = lk::test::fresh_temp_dir("capture_session");
        std::filesystem::create_directories(cfg.settings.data_dir);
        auto s = GameSession::create(cfg);
        EXPECT_TRUE(s.session) << (s.errors.empty() ? "" : s.errors[0]);
        return std::move(s.session);
    }
    struct Got {
        // Counted rather than flagged, so a second answer to one request would show.
        int calls = 0;
        std::string texture;
        int w = 0, h = 0;
    };
    Got capture_once(GameSession& s) {
        Got got;
        s.platform().capture().capture([&got](const std::string& t, int w, int h) {
            ++got.calls;
            got.texture = t;
            got.w = w;
            got.h = h;
        });
        // The answer arrives on a later frame; three steps leave room for it and for an unwanted
        // repeat.
        for (int i = 0; i < 3; ++i)
            s.step_frame();
        return got;
    }
};

TEST_F(CaptureSession, PlainHeadlessRunsKeepTheRecordingFake) {
    auto s = start(false);
    ASSERT_TRUE(s);
    Got got = capture_once(*s);
    EXPECT_EQ(got.calls, 1);
    EXPECT_EQ(s->headless()->capture_.requests, 1);
    // The fake's own size, not the 320 x 144 window asked for in the configuration.
    EXPECT_EQ(got.w, 1600);
    EXPECT_EQ(got.h, 720);
}

TEST_F(CaptureSession, DrawingRunsCaptureTheRenderedFrame) {
    auto s = start(true);
    if (!s) GTEST_SKIP() << "no offscreen renderer here";
    Got got = capture_once(*s);
    EXPECT_EQ(got.calls, 1);
    EXPECT_EQ(s->headless()->capture_.requests, 0) << "the recording fake must not answer a drawing run";
    // The letterboxed view of a 320 x 144 frame, the picture a sprite can show.
    EXPECT_EQ(got.w, 320);
    EXPECT_EQ(got.h, 144);
    // rfind from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(got.texture.rfind("@capture/", 0), 0u);
}

}  // namespace
