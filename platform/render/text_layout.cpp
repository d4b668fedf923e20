/*
 * Breaks text into measured lines and looks for a font size at which the block stays within
 * kMaxTextBlock. Both functions leave font work to callbacks: width measures one line, lay_out
 * fills a whole TextLayout. fit_text repeats the layout at falling sizes, then scales the block's
 * size back to the one asked for.
 */
#include "platform/render/text_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/render/paint_layout.h"

namespace lk {

TextLayout lay_out_text(std::string_view text, int wrap, int line_height,
                        const std::function<double(const std::string& line)>& width) {
    TextLayout out;
    auto add = [&](std::string line) {
        int w = line.empty() ? 0 : static_cast<int>(std::ceil(width(line)));
        out.w = std::max(out.w, w);
        out.widths.push_back(w);
        out.lines.push_back(std::move(line));
    };
    for (std::size_t start = 0;;) {
        std::size_t end = text.find('\n', start);
        std::string_view paragraph = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (wrap <= 0) {
            add(std::string(paragraph));
        } else {
            std::string line;
            for (std::size_t p = 0;;) {
                std::size_t space = paragraph.find(' ', p);
                std::string word(paragraph.substr(p, space == std::string_view::npos ? space : space - p));
                // When wrapping, leading spaces vanish, since an empty line takes the next word
                // without a separator. Inner double spaces stay: the empty word between them is
                // joined on too.
                std::string next = line.empty() ? word : line + " " + word;
                if (!line.empty() && width(next) > wrap) {
                    add(std::move(line));
                    line = std::move(word);
                } else {
                    line = std::move(next);
                }
                if (space == std::string_view::npos) break;
                p = space + 1;
            }
            add(std::move(line));
        }
        if (end == std::string_view::npos) break;
        // After a trailing newline start equals text.size(), where substr is still valid, so "a\n"
        // gives two lines, the second empty.
        start = end + 1;
    }
    out.h = static_cast<int>(out.lines.size()) * line_height;
    return out;
}

FittedText fit_text(int px, int wrap_px,
                    const std::function<bool(int drawn, int wrap, TextLayout& out)>& lay_out) {
    FittedText f;
    f.drawn = px;
    if (!lay_out(px, wrap_px, f.layout)) return f;
    auto fits = [](const TextLayout& l) { return l.w <= kMaxTextBlock && l.h <= kMaxTextBlock; };
    for (int tries = 0; !fits(f.layout) && tries < 4 && f.drawn > 1; ++tries) {
        // Aims 5% under the limit, as a new layout need not shrink exactly in step. A block twice
        // the limit at 40 pixels gives k = 0.475, so 19 pixels.
        double k = 0.95 * kMaxTextBlock / std::max(f.layout.w, f.layout.h);
        f.drawn = std::max(1, static_cast<int>(f.drawn * k));
        // Worked from the original px so that rounding does not build up: 300 at 40 becomes 142.5,
        // rounded to 143, at 19. Kept at 1 or more because 0 would turn wrapping off.
        int wrap =
            wrap_px > 0 ? std::max(1, static_cast<int>(std::lround(double{1} * wrap_px * f.drawn / px))) : 0;
        if (!lay_out(f.drawn, wrap, f.layout)) return f;
    }
    if (!fits(f.layout) || f.layout.w <= 0 || f.layout.h <= 0) return f;
    f.fits = true;
    f.shown_w = static_cast<int>(std::ceil(double{1} * f.layout.w * px / f.drawn));
    f.shown_h = static_cast<int>(std::ceil(double{1} * f.layout.h * px / f.drawn));
    return f;
}

}  // namespace lk
