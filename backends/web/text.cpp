#include "backends/web/text.h"

#include <algorithm>

#include "backends/web/js_calls.h"
#include "platform/render/paint_layout.h"

namespace lk::web {

namespace {
constexpr std::uint64_t kKeepFrames = 120;
}  // namespace

TextCache::~TextCache() {
    for (auto& [key, e] : blocks_)
        if (e.block.texture) lk_gl_delete(e.block.texture);
}

TextCache::Block TextCache::get(const std::string& text, int px, bool bold, int wrap_px, int align) {
    px = std::clamp(px, 1, kMaxTextPixels);
    wrap_px = std::max(wrap_px, 0);
    Key key{std::string(drawable_text(text)), px, bold, wrap_px, align};
    auto it = blocks_.find(key);
    if (it == blocks_.end()) {
        Entry e;
        e.block.texture = lk_gl_text_texture(std::get<0>(key).c_str(), px, bold, wrap_px, align,
                                             kMaxTextBlock, &e.block.w, &e.block.h);
        it = blocks_.emplace(std::move(key), e).first;
    }
    it->second.used = frame_;
    return it->second.block;
}

void TextCache::end_frame() {
    ++frame_;
    std::erase_if(blocks_, [&](const auto& kv) {
        bool old = frame_ - kv.second.used > kKeepFrames;
        if (old && kv.second.block.texture) lk_gl_delete(kv.second.block.texture);
        return old;
    });
}

}  // namespace lk::web
