// Content far larger than the screen is drawn by what shows: memory stays bounded whatever the
// scene's sizes and scales.
#include <gtest/gtest.h>

#include <fstream>

#include "desktop_fixture.h"
#include "memory_fence.h"
#include "platform/log/log.h"

namespace lk {
namespace {

using HugeContent = test::DesktopTest;

// This is 768 MiB on top of whatever the process already maps when the fence goes up. One
// four-byte raster of a sprite 400 units wide, at 100 pixels a unit (1600 pixels across 16 units),
// would be 40000 x 40000 x 4 bytes, about 6.4 GB, so drawing such a sprite whole cannot fit.
constexpr std::size_t kHeadroom = std::size_t{768} << 20;

TEST_F(HugeContent, SpritesFarLargerThanTheScreenAreDrawnByWhatShows) {
    struct Case {
        const char* name;
        float root_scale, node_scale;
        Vec2 size;
        const char* image;
        float turn = 0;  // degrees: drawn as triangles rather than a scaled rectangle
    };
    // What counts is the product of root scale, node scale and size. In the second case 0.01 x 25
    // x 1600 gives 400 units across and 0.01 x 25 x 720 gives 180 high, so a size that looks
    // ordinary ends as large as the plain 400 of the first case.
    for (const Case& c : {
             Case{"size 400 at root scale 1", 1, 1, {400, 400}, "art/red_square.svg"},
             Case{"node scale 25 at the shipped scale", 0.01f, 25, {1600, 720}, "art/red_square.svg"},
             Case{"a bitmap at node scale 25", 0.01f, 25, {1600, 720}, "art/blue_square.png"},
             Case{"a plain rectangle of size 400", 1, 1, {400, 400}, ""},
             Case{"size 400, turned", 1, 1, {400, 400}, "art/red_square.svg", 30},
             Case{"the size of the screen, turned", 1, 1, {16, 16}, "art/red_square.svg", 10},
             Case{"a plain rectangle of size 400, turned", 1, 1, {400, 400}, "", 30},
         }) {
        SCOPED_TRACE(c.name);
        open(1600, 720);
        // Raised after open(), so that the memory the window took is part of the base and not of
        // the headroom. It ends with the loop body, which gives every case its own fence and puts
        // the old limit back before the next window opens.
        test::MemoryFence fence(kHeadroom);
        world->root().set_local_scale({c.root_scale, c.root_scale, 1});
        Node& n = add("huge");
        n.set_local_scale({c.node_scale, c.node_scale, 1});
        n.set_local_rotation({0, 0, c.turn});
        if (*c.image) {
            auto& s = n.add<Sprite>();
            s.image = c.image;
            s.size = c.size;
        } else {
            auto& i = n.add<Image>();  // a plain rectangle
            i.size = c.size;
            i.color = {1, 1, 1, 1};
        }
        step();
        // The corner probe lies 0.1 units inside the screen's edges, at 7.9 of 8 and 3.5 of 3.6. A
        // picture cut too small would still cover the centre but leave this point black.
        test::Rgb centre = at({0, 0}), corner = at({-7.9f, 3.5f});
        EXPECT_FALSE(near(centre, test::kBlack)) << centre;
        EXPECT_FALSE(near(corner, test::kBlack)) << corner;
    }
}

TEST_F(HugeContent, TextsFarLongerThanAScreenAreLaidOutWithinTheirBudget) {
    struct Case {
        const char* name;
        std::size_t bytes;
        Vec2 box;  // (0,0): one line
        float font;
    };
    for (const Case& c : {
             Case{"10 MB wrapped in a box", std::size_t{10} << 20, {12, 6}, 0.3f},
             Case{"10 MB on one line", std::size_t{10} << 20, {}, 0.3f},
             Case{"100k characters", 100000, {12, 6}, 0.3f},
             Case{"a long line in the largest font", 4096, {}, 5.12f},
         }) {
        SCOPED_TRACE(c.name);
        open(1600, 720);
        test::MemoryFence fence(kHeadroom);
        std::string text;
        // Whole words of five bytes are added, so the text may end a little past the size asked:
        // 4096 bytes take 820 words, which is 4100. The string is built under the fence, and moved
        // into the label below so that the test does not hold a second 10 MB copy.
        while (text.size() < c.bytes)
            text += "word ";
        auto& t = add("label").add<TextLabel>();
        t.text = std::move(text);
        t.font_size = c.font;
        t.size = c.box;
        t.color = {1, 0, 0, 1};
        step();
        // Every second pixel of every second row is looked at, 800 x 360 samples in all. The
        // threshold only asks for some red glyphs on screen and pins neither the layout nor the
        // font.
        int ink = 0;
        for (int y = 0; y < 720; y += 2)
            for (int x = 0; x < 1600; x += 2)
                ink += pixel(x, y).r > 128;
        EXPECT_GT(ink, 200) << "drawn, from its first part";
    }
}

// Each of the 3000 rectangles covers all 1600 x 720 pixels, about 3.5 billion pixel writes
// together. The last one, i = 2999, is red, so a picture that was finished after all would show
// red where the case expects black.
std::string slow_svg() {
    std::string s = "<svg width='1600' height='720'>";
    for (int i = 0; i < 3000; ++i)
        s += "<rect width='1600' height='720' fill='#" + std::string(i % 2 ? "f00" : "00f") + "'/>";
    return s + "</svg>";
}

TEST_F(HugeContent, ContentPicturesAreHeldToTheirHeaderAndTheRasterLimit) {
    auto write = [](const std::string& name, const std::string& bytes) {
        // The stream is a temporary that closes at the end of its statement, so the file is
        // complete before its path is handed back.
        std::string path = test::temp_path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    // The length 29 is given because the bytes hold zeros, at the first of which a plain C string
    // would end: 8 of signature, 4 of chunk length, 4 of chunk name and 13 of header data. The
    // bytes 00 00 75 30 are 30000, once for the width and once for the height.
    std::string ihdr =
        std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x75\x30\0\0\x75\x30\x08\x06\0\0\0", 29);
    struct Case {
        const char* name;
        std::string path;
        const char* warning;  // "" : none
        test::Rgb centre;
    };
    for (const Case& c : {
             Case{"a PNG claiming 30000 square", write("claims.png", ihdr + std::string(46, '\0')),
                  "too large: 30000x30000", test::kBlack},
             // Its size in pixels is far past the limit; drawn, its raster stays within it.
             Case{"an SVG 40000 mm square",
                  write("mm.svg",
                        "<svg width='40000mm' height='40000mm' viewBox='0 0 1 1'>"
                        "<rect width='1' height='1' fill='red'/></svg>"),
                  "", test::kRed},
             // Its header says wide, its body tall: the raster keeps to the header's box, where the body
             // shrinks to nothing.
             Case{"an SVG whose first size hides in a comment",
                  write("liar.svg",
                        "<!-- <svg width='4000' height='1'> --><svg width='1' height='4000' "
                        "preserveAspectRatio='none'><rect width='1' height='4000' fill='red'/></svg>"),
                  "", test::kBlack},
             // Bytes times pixels past what is rasterised in the game's own process.
             Case{"an SVG rasterised in a process of its own",
                  write("far.svg", "<svg width='1600' height='720'><!--" + std::string(2048, '.') +
                                       "--><rect width='1600' height='720' fill='red'/></svg>"),
                  "", test::kRed},
             // A few KiB of shapes that would hold the frame for half a minute at this size.
             Case{"an SVG that takes too long to draw", write("slow.svg", slow_svg()),
                  "slow.svg (took longer than 2 s to rasterise)", test::kBlack},
         }) {
        SCOPED_TRACE(c.name);
        auto sink = std::make_shared<RecordingLogSink>();
        // Set before the window opens, so a warning logged while it starts counts too and would
        // fail the cases that expect none.
        log::set_sink(sink);
        open(1600, 720);
        test::MemoryFence fence(kHeadroom);
        auto& s = add("picture").add<Sprite>();
        s.image = c.path;
        s.size = {16, 7.2f};
        step();
        step();  // refused once, never tried again
        log::set_sink(nullptr);
        std::string warnings;
        for (auto& l : sink->lines)
            if (l.level == LogLevel::warning) warnings += l.text + "\n";
        if (*c.warning) {
            // The search goes on one character past the first hit, so a warning repeated by the
            // second step is found and fails the case.
            auto first = warnings.find(c.warning);
            EXPECT_NE(first, std::string::npos) << warnings;
            EXPECT_EQ(warnings.find(c.warning, first + 1), std::string::npos) << "warned once: " << warnings;
        } else
            EXPECT_EQ(warnings, "");
        EXPECT_TRUE(near(at({0, 0}), c.centre)) << at({0, 0});
    }
}

}  // namespace
}  // namespace lk
