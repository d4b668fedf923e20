// Line breaking and fitting as both drawing backends now share them, with a font whose every
// character is 10 pixels wide and whose lines are 12 apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/paint_layout.h"
#include "platform/render/text_layout.h"

namespace {

double ten_a_char(const std::string& line) {
    return 10.0 * static_cast<double>(line.size());
}

TEST(TextLayout, BreaksAtNewlinesAndGreedilyAtSpaces) {
    struct Case {
        const char* what;
        const char* text;
        int wrap;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"no wrap keeps lines whole", "one two three", 0, {"one two three"}},
        {"newlines always break", "one\ntwo", 0, {"one", "two"}},
        {"words fill a line up to the wrap", "one two three", 70, {"one two", "three"}},
        {"a word wider than the wrap keeps its own line", "a enormousword b", 50, {"a", "enormousword", "b"}},
        {"an empty paragraph is an empty line", "one\n\ntwo", 100, {"one", "", "two"}},
        {"an empty text is one empty line", "", 100, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lk::TextLayout l = lk::lay_out_text(c.text, c.wrap, 12, ten_a_char);
        EXPECT_EQ(l.lines, c.lines);
        int widest = 0;
        for (std::size_t i = 0; i < l.lines.size(); ++i) {
            EXPECT_EQ(l.widths[i], static_cast<int>(l.lines[i].size()) * 10);
            widest = std::max(widest, l.widths[i]);
        }
        EXPECT_EQ(l.w, widest);
        EXPECT_EQ(l.h, 12 * static_cast<int>(l.lines.size()));
    }
}

// Each call lays out at `drawn` pixels: characters and lines scale with the font.
bool scaled(int drawn, int wrap, const std::string& text, lk::TextLayout& out) {
    out = lk::lay_out_text(text, wrap, drawn,
                           [&](const std::string& line) { return drawn * 0.5 * line.size(); });
    return true;
}

TEST(TextLayout, ABlockPastTheBudgetIsLaidOutSmallerAndShownAtItsSize) {
    const std::string small = "fits easily";
    lk::FittedText a =
        lk::fit_text(20, 0, [&](int d, int w, lk::TextLayout& o) { return scaled(d, w, small, o); });
    ASSERT_TRUE(a.fits);
    EXPECT_EQ(a.drawn, 20);
    EXPECT_EQ(a.shown_w, a.layout.w);

    // 1000 characters at 20 px are 10000 px wide: drawn smaller, within the budget, shown at 20 px.
    const std::string wide(1000, 'x');
    lk::FittedText b =
        lk::fit_text(20, 0, [&](int d, int w, lk::TextLayout& o) { return scaled(d, w, wide, o); });
    ASSERT_TRUE(b.fits);
    EXPECT_LT(b.drawn, 20);
    EXPECT_LE(b.layout.w, lk::kMaxTextBlock);
    EXPECT_GE(b.shown_w, 10000);

    // No font at all: nothing to draw.
    lk::FittedText c = lk::fit_text(20, 0, [](int, int, lk::TextLayout&) { return false; });
    EXPECT_FALSE(c.fits);
}

}  // namespace
