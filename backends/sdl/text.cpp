#include "backends/sdl/text.h"

#include <algorithm>
#include <filesystem>

#include "backends/sdl/libraries.h"
#include "platform/log/log.h"

namespace lk::sdl {

namespace {
constexpr int kMaxPx = 512;
constexpr std::uint64_t kKeepFrames = 120;
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::string content_dir)
    : renderer_(renderer), content_dir_(std::move(content_dir)) {}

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
    px = std::clamp(px, 1, kMaxPx);
    wrap_px = std::max(wrap_px, 0);
    Key key{text, px, bold, wrap_px, align};
    auto it = blocks_.find(key);
    if (it == blocks_.end()) {
        Entry e;
        if (TTF_Font* f = font(px, bold)) {
            ttf::set_wrapped_align(f, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                   : TTF_WRAPPED_ALIGN_CENTER);
            SurfacePtr s(ttf::render_wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                             static_cast<Uint32>(wrap_px)));
            if (s) {
                e.texture.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
                if (e.texture) SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
                e.w = s->w;
                e.h = s->h;
            }
        }
        it = blocks_.emplace(std::move(key), std::move(e)).first;
    }
    it->second.used = frame_;
    return {it->second.texture.get(), it->second.w, it->second.h};
}

void TextCache::end_frame() {
    ++frame_;
    std::erase_if(blocks_, [&](const auto& kv) { return frame_ - kv.second.used > kKeepFrames; });
}

}  // namespace lk::sdl
