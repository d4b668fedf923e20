// The shared scene resources: cursors, the zoom backdrop built from the latest capture, the two aids.
#include <gtest/gtest.h>

#include "core_fixture.h"

using namespace core_test;

namespace {

struct SceneResources : CoreFixture {
    // An image file of the given pixel size, as a capture would give.
    std::string picture(const std::string& name, int w, int h) {
        std::string path = (dir / name).string();
        write_bytes(path, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
                              "\" height=\"" + std::to_string(h) + "\"></svg>");
        return path;
    }
};

}  // namespace

TEST_F(SceneResources, TheBackdropShowsTheCaptureCurrentAtEachOpening) {
    auto& root = make_root();
    auto& preview = root.add_child("preview");
    auto& capture = preview.add<lk::Image>();
    auto& backdrop = root.add_child("bg");
    backdrop.set_active(false);
    backdrop.add<SimpleRectangle>().m_Texture = &preview;
    go_live();

    struct Opening {
        std::string image;
        lk::Vec2 size;  // local units at 100 pixels per unit; (0, 0): the image's own size
    };
    std::vector<Opening> openings = {
        {picture("first.svg", 320, 180), {3.2f, 1.8f}},
        {picture("second.svg", 1600, 720), {16, 7.2f}},
        // A capture whose size is not known yet is drawn at its own size, not at the preview's.
        {"@capture/9", {0, 0}},
    };
    for (auto& o : openings) {
        capture.image = o.image;
        backdrop.set_active(true);
        frame();
        auto* sprite = backdrop.get<lk::Sprite>();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->image, o.image);
        EXPECT_NEAR(sprite->size.x, o.size.x, 1e-5) << o.image;
        EXPECT_NEAR(sprite->size.y, o.size.y, 1e-5) << o.image;
        EXPECT_EQ(SimpleRectangle::Global.get(), g);
        backdrop.set_active(false);
        frame();
    }
    // Shown again with no capture at all: the last picture stays rather than an empty sprite.
    capture.image.clear();
    backdrop.set_active(true);
    frame();
    EXPECT_EQ(backdrop.get<lk::Sprite>()->image, "@capture/9");
}

TEST_F(SceneResources, TheSliderSetsTheParticleStartSize) {
    auto& root = make_root();
    auto& fx = root.add_child("fx");
    auto& effect = fx.add<lk::ParticleEffect>();
    effect.start_size = 12;
    auto& aid = fx.add<particle_size_change>();
    go_live();
    EXPECT_FLOAT_EQ(effect.start_size, 1);  // the slider's default
    aid.hSliderValue = 0;
    frame();
    EXPECT_FLOAT_EQ(effect.start_size, 0);
    aid.hSliderValue = 7.5f;
    frame();
    EXPECT_FLOAT_EQ(effect.start_size, 7.5f);
}

TEST_F(SceneResources, AutoAlignLogsWidthThenHeightInPixels) {
    auto& root = make_root();
    auto& holder = root.add_child("holder");
    holder.add<Auto_Align>();
    holder.add_child("b1").add<lk::Sprite>().size = {2.5f, 1.25f};
    // Without a "b1" sprite it has nothing to report and must not fail.
    root.add_child("empty").add<Auto_Align>();
    go_live();
    std::vector<std::string> lines;
    for (auto& l : log->lines)
        if (l.level == lk::LogLevel::debug && l.text.find("125") == 0)
            lines.push_back("height");
        else if (l.level == lk::LogLevel::debug && l.text.find("250") == 0)
            lines.push_back("width");
    EXPECT_EQ(lines, (std::vector<std::string>{"width", "height"}));
}

TEST_F(SceneResources, CursorChangesUseTheHotSpotAndIgnoreMissingEntries) {
    auto& root = make_root();
    auto& cs = root.add_child("Resources").add<Custom_Script>();
    cs.cursor_arr = {"art/cursor.svg", "art/cursor_zoom.svg"};
    cs.hotSpot = {5, 6};
    go_live();
    EXPECT_EQ(cs.colliders.size(), 2u);
    cs.set_cursor(1);
    EXPECT_EQ(platform->device_.cursor, "art/cursor_zoom.svg");
    EXPECT_EQ(platform->device_.cursor_hot_spot, (lk::Vec2{5, 6}));
    for (int bad : {2, -1})
        cs.set_cursor(bad);
    EXPECT_EQ(platform->device_.cursor, "art/cursor_zoom.svg");
}
