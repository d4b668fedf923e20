/*
 * Lays out text and has the page draw it into textures. get looks in blocks_, handing it make to
 * build an entry; an Entry owns its texture, so destroying or overwriting one deletes it.
 */
#include "backends/web/text.h"

#include <cmath>
#include <string>
#include <utility>

#include "backends/web/js_calls.h"
#include "platform/render/text_layout.h"

namespace lk::web {

TextCache::Entry& TextCache::Entry::operator=(Entry&& other) noexcept {
    if (this != &other) {
        if (block.texture) lk_gl_delete(block.texture);
        // Leaves the source with an empty block, so its destructor does not delete the texture
        // just taken over.
        block = std::exchange(other.block, Block{});
    }
    return *this;
}

TextCache::Entry::~Entry() {
    if (block.texture) lk_gl_delete(block.texture);
}

TextCache::Block TextCache::get(const std::string& text, int px, bool bold, int wrap_px, int align) {
    return blocks_.get(text, px, bold, wrap_px, align, make).block;
}

TextCache::Entry TextCache::make(std::string_view text, int px, bool bold, int wrap_px, int align) {
    Entry e;
    int line_height = 0;
    FittedText fit = fit_text(px, wrap_px, [&](int drawn, int wrap, TextLayout& out) {
        // Kept outside the lambda because the drawing call below needs the height of the last size
        // tried; 20 px gives ceil(23.4) = 24.
        line_height = static_cast<int>(std::ceil(drawn * 1.17));
        out = lay_out_text(text, wrap, line_height, [&](const std::string& line) {
            return lk_gl_text_width(line.c_str(), drawn, bold);
        });
        return true;
    });
    if (!fit.fits) return e;
    std::string joined;
    for (std::size_t i = 0; i < fit.layout.lines.size(); ++i) {
        if (i) joined += '\n';
        joined += fit.layout.lines[i];
    }
    e.block.texture = lk_gl_lines_texture(joined.c_str(), fit.layout.widths.data(),
                                          static_cast<int>(fit.layout.lines.size()), fit.drawn, bold, align,
                                          line_height, fit.layout.w, fit.layout.h);
    // The size to show it at, which is kept apart from the texture's own layout size.
    e.block.w = fit.shown_w;
    e.block.h = fit.shown_h;
    return e;
}

}  // namespace lk::web
