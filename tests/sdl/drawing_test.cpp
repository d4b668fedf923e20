/*
 * Checks what the desktop backend really paints, by placing nodes in a world, drawing a frame and
 * reading single pixels at points whose colour follows from the geometry. Sprites, partly filled
 * images, particles and text each get their own tests, next to blending, sorting, letterboxing and
 * the reuse of an unchanged frame. Sample points keep some distance from edges, where smoothing
 * would make the colour uncertain. The background is black, so black at a point means that nothing
 * visible was drawn there.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "desktop_fixture.h"
#include "platform/log/log.h"
#include "platform/render/particles.h"

using namespace lk;
using namespace lk::test;

namespace {

// A test name from a description: letters and digits only.
std::string name_of(const std::string& what) {
    // The test framework accepts letters, digits and underscores in parameter names, so "turned
    // about z" becomes "turnedaboutz".
    std::string out;
    for (char ch : what)
        if (std::isalnum(static_cast<unsigned char>(ch))) out += ch;
    return out;
}

struct Placement {
    const char* what;
    const char* image;
    Vec3 rotation;
    std::vector<Vec2> inside, outside;  // offsets from the node, world units
    // Expected at the inside points; the outside points must be black.
    Rgb colour;
};

// Found by the test framework when it prints a parameter, which would otherwise appear as raw
// bytes.
void PrintTo(const Placement& p, std::ostream* os) {
    *os << p.what;
}

class PlacementTest : public DesktopTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(PlacementTest, SpriteCoversItsTransformedRectangleOnly) {
    const auto& c = GetParam();
    open();
    // Away from the origin, so that a rotation about the world's origin instead of the node's
    // would move the sprite off the sample points.
    Vec3 pos{3, 1, 0};
    sprite("s", c.image, pos, {2, 2}).node().set_local_rotation(c.rotation);
    step();
    for (Vec2 d : c.inside)
        EXPECT_TRUE(near(at(pos.xy() + d), c.colour))
            << c.what << " inside " << d.x << "," << d.y << " " << at(pos.xy() + d);
    for (Vec2 d : c.outside)
        EXPECT_TRUE(near(at(pos.xy() + d), kBlack))
            << c.what << " outside " << d.x << "," << d.y << " " << at(pos.xy() + d);
}

// The sprite is 2 by 2 units, so it reaches 1 from its node: 0.8 is inside and 1.2 outside. Turned
// by 45 degrees it reaches 1.41 along the axes, so 1.2 is now inside, while (0.8, 0.8) lies
// outside because 0.8 + 0.8 is more than 1.41. The offset (-3, -1) is the world's origin, where a
// sprite that ignored its position would appear.
INSTANTIATE_TEST_SUITE_P(Sprites, PlacementTest,
                         ::testing::Values(Placement{"svg upright",
                                                     "art/red_square.svg",
                                                     {},
                                                     {{0, 0}, {0.8f, 0.8f}, {-0.8f, -0.8f}},
                                                     {{1.2f, 0}, {0, 1.2f}, {-1.2f, 0}, {-3, -1}},
                                                     kRed},
                                           Placement{"png upright",
                                                     "art/blue_square.png",
                                                     {},
                                                     {{0, 0}, {0.8f, -0.8f}},
                                                     {{1.2f, 0}, {0, -1.2f}},
                                                     kBlue},
                                           // A diamond: the corners of the box are outside, the points along
                                           // the axes reach further.
                                           Placement{"turned about z",
                                                     "art/red_square.svg",
                                                     {0, 0, 45},
                                                     {{1.2f, 0}, {0, 1.2f}},
                                                     {{0.8f, 0.8f}, {-0.8f, -0.8f}},
                                                     kRed},
                                           // Edge-on by half: cos 60 = 0.5 of the width, the full height.
                                           Placement{"turned about y",
                                                     "art/red_square.svg",
                                                     {0, 60, 0},
                                                     {{0.35f, 0}, {0, 0.9f}},
                                                     {{0.7f, 0}, {-0.7f, 0}},
                                                     kRed}),
                         [](const auto& p) { return name_of(p.param.what); });

TEST_F(DesktopTest, AlphaBlendsOverWhatIsBelowAndTintMultiplies) {
    open();
    // The white wall covers the full view of 16 by 7.2 units, so that blending has something other
    // than black below it.
    rect("bg", {}, {16, 7.2f}, {1, 1, 1, 1}, 0);
    auto& half = sprite("half", "art/red_square.svg", {-4, 0, 0}, {2, 2}, 1);
    half.set_alpha(0.5f);
    // Green tint over a green|blue picture: green stays, blue goes dark.
    sprite("tinted", "art/halves.svg", {4, 0, 0}, {4, 2}, 1).color = {0, 1, 0, 1};
    step();
    // Half red over white: red stays at 255, while green and blue drop to half of 255.
    EXPECT_TRUE(near(at({-4, 0}), {255, 128, 128})) << at({-4, 0});
    EXPECT_TRUE(near(at({3, 0}), kGreen)) << at({3, 0});
    // Blue times a green tint leaves nothing, but the picture remains opaque: black here, not the
    // white wall.
    EXPECT_TRUE(near(at({5, 0}), kBlack)) << at({5, 0});
    EXPECT_TRUE(near(at({0, 3}), kWhite)) << at({0, 3});
}

TEST_F(DesktopTest, HigherSortingOrderDrawsOnTopAndTreeOrderBreaksTies) {
    struct Case {
        int first, second;  // the orders of the earlier (red) and the later (blue) node
        Rgb top;
    };
    // Equal orders leave the later node on top, and a higher order wins wherever the node stands
    // in the tree, negative values included.
    for (Case c :
         {Case{0, 0, kBlue}, Case{1, 0, kRed}, Case{0, 1, kBlue}, Case{-1, -2, kRed}, Case{5, 5, kBlue}}) {
        open();
        sprite("first", "art/red_square.svg", {}, {2, 2}, c.first);
        // Red spans -1 to 1 and blue -0.5 to 1.5. They overlap at 0.2, while -0.8 is covered by
        // red alone and 1.3 by blue alone, which proves that both were drawn.
        sprite("second", "art/blue_square.png", {0.5f, 0, 0}, {2, 2}, c.second);
        step();
        EXPECT_TRUE(near(at({0.2f, 0}), c.top)) << c.first << " vs " << c.second << ": " << at({0.2f, 0});
        EXPECT_TRUE(near(at({-0.8f, 0}), kRed));
        EXPECT_TRUE(near(at({1.3f, 0}), kBlue));
    }
}

TEST_F(DesktopTest, ViewIsLetterboxedIntoAnyWindowShape) {
    struct Case {
        int w, h;
    };
    // A window wider than the view, one taller than it and one of the same shape, which give bars
    // at the sides, bars above and below, and none.
    for (Case c : {Case{320, 72}, Case{160, 200}, Case{160, 72}}) {
        open(c.w, c.h);
        // Wider than the view: whatever lies outside it must not paint the bars.
        rect("wall", {}, {40, 20}, {1, 1, 1, 1});
        sprite("mark", "art/red_square.svg", {-7.5f, 3.1f, 0}, {0.4f, 0.4f}, 1);
        step();
        Viewport v = letterbox(window);
        Vec2 size = desktop->platform().device().screen_size();
        // The game is told the size of the view, not of the window with its bars.
        EXPECT_FLOAT_EQ(size.x, v.w);
        EXPECT_FLOAT_EQ(size.y, v.h);
        auto inside = [&](int x, int y) { return x >= v.x && x < v.x + v.w && y >= v.y && y < v.y + v.h; };
        // Every seventh pixel in both directions is enough to meet both bars and view without
        // reading the whole frame.
        for (int y = 1; y < c.h; y += 7)
            for (int x = 1; x < c.w; x += 7)
                if (!near(pixel(x, y), kRed)) {
                    ASSERT_TRUE(near(pixel(x, y), inside(x, y) ? kWhite : kBlack))
                        << c.w << "x" << c.h << " at " << x << "," << y;
                }
        // The top-left mark sits in the view's corner, wherever the bars put it.
        EXPECT_TRUE(near(at({-7.5f, 3.1f}), kRed)) << c.w << "x" << c.h;
        // The mark is half a unit from the left and the top edge: 0.5 / 16 is 1/32 of the width
        // and 0.5 / 7.2 is 1/14.4 of the height. This finds it without world_to_window, so an
        // error in that conversion could not hide itself.
        EXPECT_TRUE(near(pixel(static_cast<int>(v.x + v.w / 32), static_cast<int>(v.y + v.h / 14.4f)), kRed));
    }
}

struct Fill {
    const char* method;
    // The side the filling starts from: 0 is left and 1 right for horizontal, 0 is bottom and 1
    // top for vertical. Radial starts at the top for 0 and at the right for 1.
    int origin;
    float amount;
    std::vector<Vec2> filled, empty;
};

void PrintTo(const Fill& f, std::ostream* os) {
    *os << f.method << " from " << f.origin << " by " << f.amount;
}

class FillTest : public DesktopTest, public ::testing::WithParamInterface<Fill> {};

TEST_P(FillTest, FillAmountShowsThatPartOfTheImage) {
    const auto& c = GetParam();
    open();
    // Reaches 2 units from the centre each way, so the sample points at 1.5 are well inside it.
    auto& img = rect("bar", {}, {4, 4}, {1, 1, 1, 1});
    img.fill_method = c.method;
    img.fill_origin = c.origin;
    img.fill_amount = c.amount;
    step();
    for (Vec2 p : c.filled)
        EXPECT_TRUE(near(at(p), kWhite)) << c.method << c.origin << " at " << p.x << "," << p.y << at(p);
    for (Vec2 p : c.empty)
        EXPECT_TRUE(near(at(p), kBlack)) << c.method << c.origin << " at " << p.x << "," << p.y << at(p);
}

// With "none" the amount is ignored: both halves are white at 0.5, and 2.5 is black because it
// lies beyond the image. Radial from origin 1 runs clockwise from the right, so half of it is the
// lower half. An amount of 0 leaves nothing at all.
INSTANTIATE_TEST_SUITE_P(
    Images, FillTest,
    ::testing::Values(Fill{"none", 0, 0.5f, {{-1.5f, 0}, {1.5f, 0}}, {{2.5f, 0}}},
                      Fill{"horizontal", 0, 0.5f, {{-1.5f, 1}, {-0.2f, -1}}, {{0.2f, 1}, {1.5f, -1}}},
                      Fill{"horizontal", 1, 0.5f, {{0.2f, 1}, {1.5f, -1}}, {{-1.5f, 1}, {-0.2f, -1}}},
                      Fill{"vertical", 0, 0.5f, {{1, -1.5f}, {-1, -0.2f}}, {{1, 0.2f}, {-1, 1.5f}}},
                      Fill{"vertical", 1, 0.5f, {{1, 0.2f}, {-1, 1.5f}}, {{1, -1.5f}, {-1, -0.2f}}},
                      // From the top, clockwise: half is the right half, a quarter the top-right quarter.
                      Fill{"radial", 0, 0.5f, {{1, 1.5f}, {1, -1.5f}}, {{-1, 1.5f}, {-1, -1.5f}}},
                      Fill{"radial", 0, 0.25f, {{1, 1}}, {{1, -1}, {-1, -1}, {-1, 1}}},
                      Fill{"radial", 0, 0.75f, {{1, 1}, {1, -1}, {-1, -1}}, {{-1, 1}}},
                      Fill{"radial", 1, 0.5f, {{1, -1.5f}, {-1, -1.5f}}, {{1, 1.5f}, {-1, 1.5f}}},
                      Fill{"horizontal", 0, 0.0f, {}, {{-1.5f, 0}, {1.5f, 0}}}),
    [](const auto& p) {
        // Method, origin and percentage together keep the names unique, which the framework
        // requires: 0.25 gives "radial_0_25".
        const Fill& f = p.param;
        return name_of(f.method) + "_" + std::to_string(f.origin) + "_" +
               std::to_string(static_cast<int>(f.amount * 100));
    });

TEST_F(DesktopTest, MissingImageWarnsOnceAndDrawsNothing) {
    auto sink = std::make_shared<RecordingLogSink>();
    // Set before the desktop opens, so that no warning is missed.
    log::set_sink(sink);
    open();
    sprite("a", "art/none_such.png", {}, {2, 2});
    // The same missing path on a second node: the warning is counted per image, not per sprite.
    sprite("b", "art/none_such.png", {3, 0, 0}, {2, 2});
    step();
    world->root().find("a")->set_local_position({0.5f, 0, 0});  // force a second drawing
    step();
    // Taken off before the checks, so that later tests do not write into this recording.
    log::set_sink(nullptr);
    int warnings = 0;
    for (auto& l : sink->lines)
        warnings += l.level == LogLevel::warning && l.text.find("art/none_such.png") != std::string::npos;
    // Two sprites drawn in two frames ask for the image repeatedly, yet one line is logged.
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(near(at({0.5f, 0}), kBlack));
    EXPECT_TRUE(near(at({3, 0}), kBlack));
}

// Gives the test a way into the protected particle list, so that particles can be placed exactly
// where they are to be checked.
class TestParticles : public ParticleEffect {
public:
    void add(Vec2 p, float size, Color c) {
        Particle q;
        q.position = p;
        q.size = size;
        q.color = c;
        particles_.push_back(q);
    }
};

TEST_F(DesktopTest, ParticlesDrawAsTintedSoftDotsOrTheirImage) {
    open();
    auto& dots = add("dots").add<TestParticles>();
    // A size of 2 makes a quad that reaches 1 unit from the centre, here from -5 to -3.
    dots.add({-4, 0}, 2, {1, 0, 0, 1});
    dots.add({-1, 0}, 2, {0, 0, 1, 1});
    auto& squares = add("squares").add<TestParticles>();
    squares.image = "art/blue_square.png";
    squares.add({4, 0}, 2, {1, 1, 1, 1});
    draw();  // particles set by hand: the simulation must not run over them
    EXPECT_TRUE(near(at({-4, 0}), kRed)) << at({-4, 0});
    EXPECT_TRUE(near(at({-1, 0}), kBlue)) << at({-1, 0});
    // A soft dot: nothing in the quad's corner, fading towards the rim.
    EXPECT_TRUE(near(at({-4.9f, 0.9f}), kBlack)) << at({-4.9f, 0.9f});
    // Three quarters of the way from the centre to the rim, where the dot is neither gone nor at
    // full strength.
    Rgb rim = at({-4.75f, 0});
    EXPECT_GT(rim.r, 0);
    EXPECT_LT(rim.r, 250);
    // An image particle fills its whole quad.
    EXPECT_TRUE(near(at({4.9f, 0.9f}), kBlue)) << at({4.9f, 0.9f});
}

TEST_F(DesktopTest, SimulatedBurstIsDrawnAtItsEffect) {
    open();
    auto& fx = add("fx", {-2, 1, 0}).add<ParticleEffect>();
    // One particle without speed stays at the effect's position. The long life and the equal start
    // and end colours keep it from fading during the single frame, so pure red can be expected.
    fx.burst_count = 1;
    fx.start_speed = 0;
    fx.start_size = 1.5f;
    fx.lifetime = 100;
    fx.start_color = {1, 0, 0, 1};
    fx.end_color = {1, 0, 0, 1};
    fx.play();
    step();
    ASSERT_EQ(fx.particles().size(), 1u);
    EXPECT_TRUE(near(at({-2, 1}), kRed)) << at({-2, 1});
    // The mirrored position stays black, so a particle with its x sign turned round would be
    // noticed.
    EXPECT_TRUE(near(at({2, 1}), kBlack));
}

TEST_F(DesktopTest, TextIsDrawnInItsColourAlignedInItsBox) {
    open(800, 360);  // 50 pixels a unit
    struct Ink {
        int count = 0;
        double mean_x = 0;
        // The starting values lie beyond any row, so the first inked pixel sets both top and
        // bottom.
        int top = 1 << 30, bottom = -1;
        bool off_colour = false;
    };
    auto ink = [&](int x0, int y0, int x1, int y1) {
        Ink k;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgb p = pixel(x, y);
                // Pixels this dark count as background, which also leaves out the faintest
                // smoothed edges.
                if (p.r + p.g + p.b < 60) continue;
                ++k.count;
                k.mean_x += x;
                k.top = std::min(k.top, y);
                k.bottom = std::max(k.bottom, y);
                // Smoothing darkens red towards black without adding other colours, so green or
                // blue above a third of red means a wrong colour.
                if (p.g > p.r / 3 || p.b > p.r / 3) k.off_colour = true;
            }
        // Without ink there is nothing to average, and the division by zero is avoided.
        if (k.count) k.mean_x /= k.count;
        return k;
    };
    auto label = [&](const char* align, bool bold, const char* text, Vec2 box) {
        // A new desktop for each label, so the text before it cannot be counted as well.
        open(800, 360);
        auto& t = add("label").add<TextLabel>();
        t.text = text;
        t.font_size = 0.8f;
        t.color = {1, 0, 0, 1};
        t.align = align;
        t.bold = bold;
        t.size = box;
        step();
    };
    label("center", false, "Hello", {10, 2});
    Ink centred = ink(0, 0, 800, 360);
    // Stops the test if hardly anything was drawn, since the later comparisons are relative to
    // this label.
    ASSERT_GT(centred.count, 200);
    EXPECT_FALSE(centred.off_colour);
    EXPECT_NEAR(centred.mean_x, 400, 20);
    EXPECT_GE(centred.top, 180 - 50);  // the block is centred on the node, within its box
    EXPECT_LE(centred.bottom, 180 + 50);

    label("left", false, "Hello", {10, 2});
    Ink left = ink(0, 0, 800, 360);
    label("right", false, "Hello", {10, 2});
    Ink right = ink(0, 0, 800, 360);
    // The box is 500 pixels wide, from 150 to 650, so text at its left edge has its middle far to
    // the left of 400.
    EXPECT_LT(left.mean_x, 400 - 100);
    EXPECT_GT(right.mean_x, 400 + 100);
    EXPECT_GE(left.mean_x, 400 - 250);  // stays inside the 10-unit box
    EXPECT_LE(right.mean_x, 400 + 250);

    label("center", true, "Hello", {10, 2});
    // Bold strokes are thicker, so the same word must cover over a fifth more pixels.
    EXPECT_GT(ink(0, 0, 800, 360).count, centred.count * 1.2);

    // A narrow box wraps a sentence onto several lines.
    label("center", false, "one two three four", {3, 6});
    Ink wrapped = ink(0, 0, 800, 360);
    // The box is 3 units or 150 pixels wide. Ink more than twice as high as one line cannot come
    // from a single line of the same font size.
    EXPECT_GT(wrapped.bottom - wrapped.top, 2 * (centred.bottom - centred.top));
}

TEST_F(DesktopTest, UnchangedScreenIsNotDrawnAgain) {
    open();
    auto& s = sprite("s", "art/red_square.svg", {}, {2, 2});
    step();
    // Taken after the first frame, so that the drawing every new screen needs is not counted.
    int drawn = desktop->frames_drawn();
    step();
    step();
    // Two more frames have run, but with nothing changed the count must stand still.
    EXPECT_EQ(desktop->frames_drawn(), drawn);
    EXPECT_TRUE(near(at({0, 0}), kRed));  // the kept frame is still the picture
    s.node().set_local_position({2, 0, 0});
    step();
    EXPECT_EQ(desktop->frames_drawn(), drawn + 1);
    EXPECT_TRUE(near(at({2, 0}), kRed));
    // This point was covered at the old place (-1 to 1) and is free at the new one (1 to 3), so
    // black shows that the old picture was cleared.
    EXPECT_TRUE(near(at({-0.5f, 0}), kBlack));
}

}  // namespace
