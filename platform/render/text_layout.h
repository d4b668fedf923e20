#pragma once
// How every backend lays a block of text out before any pixels are made: the lines, their widths and
// the block's size, so the desktop and the web page break lines alike and keep one budget. The backend
// measures (its font) and rasterises; the breaking and the fitting are here.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

struct TextLayout {
    std::vector<std::string> lines;
    std::vector<int> widths;  // pixels, rounded up
    int w = 0, h = 0;
};

// Lines broken at newlines and, when `wrap` > 0, greedily at spaces to fit `wrap` pixels (a word wider
// than that keeps its own line). `width` measures a line at the font; lines are `line_height` apart.
TextLayout lay_out_text(std::string_view text, int wrap, int line_height,
                        const std::function<double(const std::string& line)>& width);

// A block laid out at `px` that passes kMaxTextBlock either way is laid out again at a smaller size,
// up to four times, its wrap width scaled alike; shown at `px`, it is stretched. `lay_out(drawn, wrap)`
// lays the text out at a font of `drawn` pixels, or says it cannot (false: no font).
struct FittedText {
    bool fits = false;  // false: no font, or too large even so (nothing is drawn)
    int drawn = 0;      // the font size rasterised
    TextLayout layout;
    int shown_w = 0, shown_h = 0;  // the block's size at `px`
};
FittedText fit_text(int px, int wrap_px,
                    const std::function<bool(int drawn, int wrap, TextLayout& out)>& lay_out);

}  // namespace lk
