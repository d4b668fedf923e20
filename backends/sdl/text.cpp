#include "backends/sdl/text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <vector>

#include "backends/sdl/libraries.h"
#include "platform/log/log.h"
#include "platform/render/paint_layout.h"

namespace lk::sdl {

namespace {
constexpr std::uint64_t kKeepFrames = 120;

// Lines as the web page breaks them: at newlines, and when a box width is given, greedily at spaces
// (a word wider than the box keeps its own line).
struct Layout {
    std::vector<std::string> lines;
    std::vector<int> widths;
    int w = 0, h = 0;
};

Layout lay_out(TTF_Font* f, std::string_view text, int wrap) {
    Layout out;
    auto width = [&](const std::string& s) {
        int w = 0, h = 0;
        if (!s.empty() && ttf::size_utf8(f, s.c_str(), &w, &h) != 0) w = 0;
        return w;
    };
    auto add = [&](std::string line) {
        int w = width(line);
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
        start = end + 1;
    }
    out.h = static_cast<int>(out.lines.size()) * ttf::line_skip(f);
    return out;
}

bool fits(const Layout& l) {
    return l.w <= kMaxTextBlock && l.h <= kMaxTextBlock;
}

// White pixels whose alpha is the lines' coverage; the block is allocated by the measured layout.
SurfacePtr draw_lines(TTF_Font* f, const Layout& l, int align) {
    SurfacePtr block(SDL_CreateRGBSurfaceWithFormat(0, l.w, l.h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!block) return nullptr;
    SDL_FillRect(block.get(), nullptr, 0x00FFFFFFu);
    int skip = ttf::line_skip(f);
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        if (l.lines[i].empty()) continue;
        SurfacePtr line(ttf::render_line(f, l.lines[i].c_str(), SDL_Color{255, 255, 255, 255}));
        if (!line) continue;
        SurfacePtr argb(SDL_ConvertSurfaceFormat(line.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!argb) continue;
        int x0 = align == 0 ? 0 : align == 2 ? l.w - l.widths[i] : (l.w - l.widths[i]) / 2;
        int y0 = static_cast<int>(i) * skip;
        for (int y = 0; y < argb->h && y0 + y < l.h; ++y) {
            const auto* from =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            auto* to =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(block->pixels) + (y0 + y) * block->pitch);
            for (int x = 0; x < argb->w && x0 + x < l.w; ++x) {
                if (x0 + x < 0) continue;
                Uint32 a = std::max(from[x] >> 24, to[x0 + x] >> 24);
                to[x0 + x] = (a << 24) | 0x00FFFFFFu;
            }
        }
    }
    return block;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::string content_dir, std::string raster_cache_dir)
    : renderer_(renderer), content_dir_(std::move(content_dir)), disk_(std::move(raster_cache_dir)) {}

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

std::string TextCache::font_file(bool bold) const {
    std::string name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::error_code ec;
    if (!content_dir_.empty()) {
        auto shipped = std::filesystem::path(content_dir_) / "fonts" / name;
        if (std::filesystem::exists(shipped, ec)) return shipped.string();
    }
    return "/usr/share/fonts/truetype/dejavu/" + name;
}

TTF_Font* TextCache::font(int px, bool bold) {
    auto key = std::make_pair(px, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.get();
    FontPtr f(ttf::open_font(font_file(bold).c_str(), px));
    if (!f && bold)
        f.reset(ttf::open_font(font_file(false).c_str(), px));  // regular face, rather than nothing
    if (!f) {
        if (!warned_)
            log::warning("font not found: " + font_file(bold) + " (" + SDL_GetError() +
                         "); text is not drawn");
        warned_ = true;
        return nullptr;
    }
    return fonts_.emplace(key, std::move(f)).first->second.get();
}

TextCache::Block TextCache::get(const std::string& text, int px, bool bold, int wrap_px, int align) {
    px = std::clamp(px, 1, kMaxTextPixels);
    wrap_px = std::max(wrap_px, 0);
    std::string_view shown = drawable_text(text);
    if (shown.size() < text.size() && !warned_long_) {
        log::warning("a text of " + std::to_string(text.size()) + " bytes is drawn cut to its first " +
                     std::to_string(shown.size()));
        warned_long_ = true;
    }
    Key key{std::string(shown), px, bold, wrap_px, align};
    auto it = blocks_.find(key);
    if (it == blocks_.end()) {
        // The first frame's texts are kept on disk too: a start that finds them draws its title
        // without opening the font library.
        std::string kept = frame_ == 0 && disk_.enabled() ? disk_key(shown, px, bold, wrap_px, align) : "";
        Entry e;
        if (!kept.empty()) e.texture = disk_.load_block(renderer_, kept, e.w, e.h);
        if (!e.texture) e = make(shown, px, bold, wrap_px, align, kept);
        it = blocks_.emplace(std::move(key), std::move(e)).first;
    }
    it->second.used = frame_;
    return {it->second.texture.get(), it->second.w, it->second.h};
}

TextCache::Entry TextCache::make(std::string_view text, int px, bool bold, int wrap_px, int align,
                                 const std::string& kept) {
    Entry e;
    TTF_Font* f = font(px, bold);
    if (!f) return e;
    Layout l = lay_out(f, text, wrap_px);
    // Past the block's budget the text is rasterised smaller and shown at its size, stretched.
    int drawn = px;
    for (int tries = 0; !fits(l) && tries < 4 && drawn > 1; ++tries) {
        double k = 0.95 * kMaxTextBlock / std::max(l.w, l.h);
        drawn = std::max(1, static_cast<int>(drawn * k));
        if (!(f = font(drawn, bold))) return e;
        int wrap =
            wrap_px > 0 ? std::max(1, static_cast<int>(std::lround(double{1} * wrap_px * drawn / px))) : 0;
        l = lay_out(f, text, wrap);
    }
    if (!fits(l)) {
        if (!warned_large_)
            log::warning("a text of " + std::to_string(l.lines.size()) +
                         " lines is too large to draw and is not drawn");
        warned_large_ = true;
        return e;
    }
    if (l.w <= 0 || l.h <= 0) return e;
    SurfacePtr s = draw_lines(f, l, align);
    if (!s) return e;
    // Kept only at its own size: a block read back is shown at the size of its pixels.
    if (!kept.empty() && drawn == px) disk_.store_block(kept, *s);
    e.texture.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
    if (e.texture) SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
    e.w = static_cast<int>(std::ceil(double{1} * l.w * px / drawn));
    e.h = static_cast<int>(std::ceil(double{1} * l.h * px / drawn));
    return e;
}

void TextCache::end_frame() {
    ++frame_;
    std::erase_if(blocks_, [&](const auto& kv) { return frame_ - kv.second.used > kKeepFrames; });
}

}  // namespace lk::sdl
