// Picture headers read without decoding: the format and the size a decoder would allocate by.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/picture_header.h"

namespace lk {
namespace {

// PNG stores integers with the high byte first, so 13 becomes 0, 0, 0, 13. The braces build the
// string from four characters, which keeps the zero bytes.
std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A PNG signature and IHDR chunk (no pixel data: the reader must not need any).
std::string png(std::uint32_t w, std::uint32_t h) {
    // The chunk length 13 is four bytes each for width and height plus the five that follow.
    // Explicit lengths keep zero bytes in the literals. The checksum is written as 0, so these
    // cases pass only if the reader does not verify it.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
           std::string("\x08\x06\0\0\0", 5) + be32(0);
}

// A JPEG start, an APP0 segment, then a frame header of the given marker.
std::string jpeg(unsigned marker, unsigned w, unsigned h) {
    // The length field, 0x0010, counts itself and the payload but not the two marker bytes, which
    // makes 18 in all. The reader has to jump by it to find the frame header.
    std::string app0 = std::string("\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 18);
    // The length 17 is 8 bytes of fixed fields, itself included, plus 3 for each of the 3
    // components. Height comes before width, so swapping them would show in the 640 by 480 case.
    std::string sof = {'\xFF',
                       static_cast<char>(marker),
                       0,
                       17,
                       8,
                       static_cast<char>(h >> 8),
                       static_cast<char>(h),
                       static_cast<char>(w >> 8),
                       static_cast<char>(w),
                       3};
    // The two extra 0xFF bytes are fill, which JPEG allows before a marker, so the reader must
    // skip them to reach the real marker code.
    return std::string("\xFF\xD8", 2) + app0 + "\xFF\xFF" + sof + std::string(9, '\0');
}

TEST(PictureHeader, FormatAndSizeFromTheFirstBytes) {
    struct Case {
        std::string name, bytes;
        PictureFormat format;
        float w, h;  // 0: no size the reader is sure of
    };
    const std::string svg40k = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40000" height="40000">)"
                               R"(<rect width="40000" height="40000" fill="red"/></svg>)";
    for (const Case& c : {
             // A known signature still gives the format when the size can't be had. The cut PNG
             // keeps 8 + 4 + 4 + 4 bytes, ending just after the width. The cut JPEG ends after the
             // frame's length field, before its height. Marker 0xC4 lies among the frame markers
             // but defines Huffman tables, so its bytes must not be read as a size.
             Case{"png", png(128, 64), PictureFormat::png, 128, 64},
             Case{"png bomb", png(30000, 30000) + std::string(30, '\0'), PictureFormat::png, 30000, 30000},
             Case{"png of 2^32-1", png(0xFFFFFFFFu, 1), PictureFormat::png, 0, 0},
             Case{"png of width 0", png(0, 5), PictureFormat::png, 0, 0},
             Case{"png cut in its IHDR", png(5, 5).substr(0, 20), PictureFormat::png, 0, 0},
             Case{"png whose first chunk is not IHDR", png(5, 5).replace(12, 4, "tEXt"), PictureFormat::png,
                  0, 0},
             Case{"baseline jpeg", jpeg(0xC0, 640, 480), PictureFormat::jpeg, 640, 480},
             Case{"progressive jpeg", jpeg(0xC2, 20000, 20000), PictureFormat::jpeg, 20000, 20000},
             Case{"jpeg: a table marker in the frame range", jpeg(0xC4, 9, 9), PictureFormat::jpeg, 0, 0},
             Case{"jpeg height from a later DNL", jpeg(0xC0, 64, 0), PictureFormat::jpeg, 0, 0},
             Case{"jpeg cut short", jpeg(0xC0, 64, 64).substr(0, 26), PictureFormat::jpeg, 0, 0},
             Case{"jpeg scan before frame", std::string("\xFF\xD8\xFF\xDA\0\x02", 6), PictureFormat::jpeg, 0,
                  0},
             Case{"svg of 40000 (122 bytes)", svg40k, PictureFormat::svg, 40000, 40000},
             Case{"svg by its viewBox", "<svg viewBox='0 0 16 8'/>", PictureFormat::svg, 16, 8},
             Case{"svg in percentages, no viewBox", "<svg width='100%' height='100%'/>", PictureFormat::svg,
                  0, 0},
             Case{"svg of 1e30", "<svg width='1e30' height='1'/>", PictureFormat::svg, 1e30f, 1},
             Case{"html", "<html>oops</html>", PictureFormat::unknown, 0, 0},
             Case{"gif", "GIF89a\x10\0\x10\0", PictureFormat::unknown, 0, 0},
             Case{"bmp", "BM\x36\0\0\0", PictureFormat::unknown, 0, 0},
             Case{"nothing", "", PictureFormat::unknown, 0, 0},
         }) {
        SCOPED_TRACE(c.name);
        PictureHeader h = read_picture_header(c.bytes);
        EXPECT_EQ(h.format, c.format);
        // A width of 0 in the table means that sized() must be false, and the size itself is then
        // left unchecked.
        EXPECT_EQ(h.sized(), c.w > 0);
        if (c.w > 0) {
            EXPECT_FLOAT_EQ(h.size.x, c.w);
            EXPECT_FLOAT_EQ(h.size.y, c.h);
        }
    }
    // Keeps the byte count in the case's name true if the text is edited.
    EXPECT_EQ(svg40k.size(), 122u);
}

TEST(PictureHeader, RefusalSaysWhy) {
    // The limit is inclusive, and an empty string means the picture is accepted.
    EXPECT_EQ(picture_refusal(read_picture_header(png(1024, 1024)), 1024), "");
    // One side over the limit is enough, however small the other is.
    EXPECT_EQ(picture_refusal(read_picture_header(png(1025, 8)), 1024),
              "too large: 1025x8 pixels, more than 1024 on a side");
    // The printed side stops at 10^15; 1e30 would not fit even a 64-bit integer.
    EXPECT_EQ(picture_refusal(read_picture_header("<svg width='1e30' height='1'/>"), 1024),
              "too large: 1000000000000000x1 pixels, more than 1024 on a side");
    // The format is recognised here, so the message is about the missing size and not about the
    // kind of file.
    EXPECT_EQ(picture_refusal(read_picture_header("<svg width='100%'/>"), 1024), "no size in its header");
    EXPECT_EQ(picture_refusal(read_picture_header("GIF89a"), 1024), "not a picture (PNG, JPEG or SVG)");
}

TEST(SvgSize, DeclaredSizeOrNothingWhenUnsure) {
    struct Case {
        const char* svg;
        float w, h;  // 0 : the reader must not guess (the decoder would size it by what it draws)
    };
    // By those units 12pt is 12 * 96 / 72 = 16 and 3pc is 3 * 16 = 48. A side taken from the
    // viewBox is not scaled to match the other: width 30 with a 10 by 20 box gives 30 by 20, not
    // 30 by 60. Tag and attribute names must match whole, so svgx and stroke-width are passed
    // over. A negative side or an unclosed tag gives no size.
    for (Case c : {
             Case{R"(<svg xmlns="x" width="80" height="40" viewBox="0 0 8 4">)", 80, 40},
             Case{R"(<?xml version="1.0"?><svg width='12.5px' height = "7px">)", 12.5f, 7},
             Case{R"(<svg viewBox="0,0,1600,720"><rect width="3" height="4"/></svg>)", 1600, 720},
             // Read as the decoder reads them: absolute units at 96 pixels to the inch, each side on
             // its own, a relative or missing side from the viewBox.
             Case{R"(<svg width="100%" height="100%" viewBox="0 0 10 10">)", 10, 10},
             Case{R"(<svg width="30mm" height="1in">)", 30 * 96 / 25.4f, 96},
             Case{R"(<svg width="12pt" height="3pc">)", 16, 48},
             Case{R"(<svg width="30" viewBox="0 0 10 20">)", 30, 20},
             Case{R"(<svg width="2em" height="50%" viewBox="0 0 10 20">)", 10, 20},
             Case{R"(<svg width="100%" height="100%">)", 0, 0},
             Case{R"(<svg width="30">)", 0, 0},
             Case{R"(<svg width="1e38mm" height="1">)", 0, 0},  // past a float in pixels
             Case{R"(<svgx width="1" height="1"><svg width="5" height="6">)", 5, 6},
             Case{R"(<svg stroke-width="9" data-height="9" width="2" height="3">)", 2, 3},
             Case{R"(<svg width="-2" height="3">)", 0, 0},
             Case{R"(<svg width="2" height="3")", 0, 0},
             Case{"not an image", 0, 0},
         }) {
        auto size = svg_declared_size(c.svg);
        if (c.w == 0) {
            EXPECT_FALSE(size) << c.svg;
        } else {
            // ASSERT leaves the test at once, so an empty result is never dereferenced below.
            ASSERT_TRUE(size) << c.svg;
            EXPECT_FLOAT_EQ(size->x, c.w) << c.svg;
            EXPECT_FLOAT_EQ(size->y, c.h) << c.svg;
        }
    }
}

}  // namespace
}  // namespace lk
