/*
 * Turns a text into a white texture by way of two caches. A request goes to the block cache, whose
 * maker tries the raster cache on the first frame and otherwise lays the text out, draws it line
 * by line into one surface and uploads that. Fonts are opened once for each size and weight from
 * file bytes held in memory. Failures end in a block with a null texture, and each kind of warning
 * is logged once.
 */
#include "backends/sdl/text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <vector>

#include "backends/sdl/libraries.h"
#include "platform/files/bounded_file.h"
#include "platform/log/log.h"
#include "platform/render/paint_layout.h"
#include "platform/render/text_layout.h"

namespace lk::sdl {

namespace {

// White pixels whose alpha is the lines' coverage; the block is allocated by the measured layout.
SurfacePtr draw_lines(TTF_Font* f, const TextLayout& l, int align) {
    SurfacePtr block(SDL_CreateRGBSurfaceWithFormat(0, l.w, l.h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!block) return nullptr;
    // Transparent white rather than black, so every pixel has the same colour and only alpha
    // varies.
    SDL_FillRect(block.get(), nullptr, 0x00FFFFFFu);
    int skip = ttf::line_skip(f);
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        // An empty line draws nothing but still takes its row, since y0 comes from the index.
        if (l.lines[i].empty()) continue;
        SurfacePtr line(ttf::render_line(f, l.lines[i].c_str(), SDL_Color{255, 255, 255, 255}));
        if (!line) continue;
        SurfacePtr argb(SDL_ConvertSurfaceFormat(line.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!argb) continue;
        // In a block 100 wide, a line of 60 starts at 0, 20 or 40 for left, centre and right.
        int x0 = align == 0 ? 0 : align == 2 ? l.w - l.widths[i] : (l.w - l.widths[i]) / 2;
        int y0 = static_cast<int>(i) * skip;
        for (int y = 0; y < argb->h && y0 + y < l.h; ++y) {
            const auto* from =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            auto* to =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(block->pixels) + (y0 + y) * block->pitch);
            for (int x = 0; x < argb->w && x0 + x < l.w; ++x) {
                // A line wider than the block gets a negative start when centred or right-aligned,
                // and its left part is cut here.
                if (x0 + x < 0) continue;
                // A line's surface can be taller than the line skip and reach into the next row.
                // Keeping the larger alpha stops the later line's empty pixels from erasing the
                // earlier one's.
                Uint32 a = std::max(from[x] >> 24, to[x0 + x] >> 24);
                to[x0 + x] = (a << 24) | 0x00FFFFFFu;
            }
        }
    }
    return block;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::string content_dir, std::string raster_cache_dir,
                     std::string shipped_rasters_dir)
    : renderer_(renderer),
      content_dir_(std::move(content_dir)),
      disk_(std::move(raster_cache_dir), std::move(shipped_rasters_dir)) {}

// An empty key means the font file could not be examined, and the caller then neither reads nor
// stores the block on disk. The text goes last because it may hold newlines, which part the other
// fields.
std::string TextCache::disk_key(std::string_view text, int px, bool bold, int wrap_px, int align) const {
    // Everything that shapes the pixels: the font file as it is now, the size, the wrap, the text.
    std::string file = font_file(bold);
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return {};
    auto stamp = std::filesystem::last_write_time(file, ec);
    if (ec) return {};
    return "text\n" + file + "\n" + std::to_string(size) + "\n" +
           std::to_string(stamp.time_since_epoch().count()) + "\n" + std::to_string(px) + "\n" +
           (bold ? "bold" : "regular") + "\n" + std::to_string(wrap_px) + "\n" + std::to_string(align) +
           "\n" + std::string(text);
}

// Prefers the content folder's own font. The system path is returned without a check, so a missing
// file shows up when it is read.
std::string TextCache::font_file(bool bold) const {
    std::string name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::error_code ec;
    if (!content_dir_.empty()) {
        auto shipped = std::filesystem::path(content_dir_) / "fonts" / name;
        if (std::filesystem::exists(shipped, ec)) return shipped.string();
    }
    return "/usr/share/fonts/truetype/dejavu/" + name;
}

const std::string& TextCache::font_bytes(bool bold, std::string& why) {
    Face& face = faces_[bold ? 1 : 0];
    if (!face.read) {
        // Set before the attempt, so a failed read is remembered with its reason and not tried
        // again for every text.
        face.read = true;
        // A regular file within the limit: a FIFO at the font's name would hold the first text for ever.
        if (!read_bounded_file(font_file(bold), kFontFileMaxBytes, face.bytes, face.why)) face.bytes.clear();
    }
    why = face.why;
    return face.bytes;
}

TTF_Font* TextCache::font(int px, bool bold) {
    auto key = std::make_pair(px, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.get();
    std::string why;
    FontPtr f(ttf::open_font(font_bytes(bold, why), px));
    if (!f && why.empty()) why = SDL_GetError();
    // The regular face is then stored under the bold key, so later bold requests at this size find
    // it at once. The reason kept for the warning is still the bold one's.
    if (!f && bold) {
        std::string regular_why;
        f.reset(ttf::open_font(font_bytes(false, regular_why), px));  // regular face, rather than nothing
    }
    if (!f) {
        if (!warned_)
            log::warning("font not found: " + font_file(bold) + " (" + why + "); text is not drawn");
        warned_ = true;
        // The failure is not stored in fonts_, so later requests try again, silently because of
        // warned_.
        return nullptr;
    }
    return fonts_.emplace(key, std::move(f)).first->second.get();
}

TextCache::Block TextCache::get(const std::string& text, int px, bool bold, int wrap_px, int align) {
    if (drawable_text(text).size() < text.size() && !warned_long_) {
        log::warning("a text of " + std::to_string(text.size()) + " bytes is drawn cut to its first " +
                     std::to_string(drawable_text(text).size()));
        warned_long_ = true;
    }
    const Entry& e =
        blocks_.get(text, px, bold, wrap_px, align, [&](std::string_view t, int p, bool b, int w, int a) {
            // The first frame's texts are kept on disk too: a start that finds them draws its title
            // without opening the font library.
            std::string kept = blocks_.frames() == 0 && disk_.enabled() ? disk_key(t, p, b, w, a) : "";
            // A null texture after the disk lookup means nothing usable was kept, and the block is
            // made afresh.
            Entry made;
            if (!kept.empty()) made.texture = disk_.load_block(renderer_, kept, made.w, made.h);
            if (!made.texture) made = make(t, p, b, w, a, kept);
            return made;
        });
    // The texture remains owned by the block cache and goes when its block is dropped, so callers
    // should ask again each frame rather than keep the pointer.
    return {e.texture.get(), e.w, e.h};
}

TextCache::Entry TextCache::make(std::string_view text, int px, bool bold, int wrap_px, int align,
                                 const std::string& kept) {
    Entry e;
    TTF_Font* f = nullptr;
    FittedText fit = fit_text(px, wrap_px, [&](int drawn, int wrap, TextLayout& out) {
        // f is set from inside the callback, so once fitting ends it is the font of the last size
        // tried. It stays null if none could be opened.
        if (!(f = font(drawn, bold))) return false;
        out = lay_out_text(text, wrap, ttf::line_skip(f), [&](const std::string& line) {
            int w = 0, h = 0;
            // A line that cannot be measured counts as 0 wide, so it does not stop the layout.
            return ttf::size_utf8(f, line.c_str(), &w, &h) == 0 ? w : 0;
        });
        return true;
    });
    if (!fit.fits) {
        // With no font f is null and font() has already given its warning, so only a block past
        // the size limit is reported here.
        if (f && (fit.layout.w > kMaxTextBlock || fit.layout.h > kMaxTextBlock) && !warned_large_) {
            log::warning("a text of " + std::to_string(fit.layout.lines.size()) +
                         " lines is too large to draw and is not drawn");
            warned_large_ = true;
        }
        return e;
    }
    SurfacePtr s = draw_lines(f, fit.layout, align);
    if (!s) return e;
    // Kept only at its own size: a block read back is shown at the size of its pixels.
    if (!kept.empty() && fit.drawn == px) disk_.store_block(kept, *s);
    e.texture.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
    if (e.texture) SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
    // The shown size can differ from the texture's own pixels when the text was drawn at another
    // size than px, so draw with w and h, not the texture's dimensions.
    e.w = fit.shown_w;
    e.h = fit.shown_h;
    return e;
}

}  // namespace lk::sdl
