#pragma once
// Blocks of rastered text kept while they are in use, one per text, pixel size, face, wrap width and
// alignment: the part of drawing text that every backend shares. The backend makes each block (its
// texture, owned by the block, and its size); a block unused for a while is dropped.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/render/paint_layout.h"

namespace lk {

template <class Block>
class TextBlocks {
public:
    // The block for these settings, made by make(text, px, bold, wrap_px, align) the first time: the
    // text cut to what is laid out (drawable_text), px clamped to 1..kMaxTextPixels, a negative wrap
    // width taken as none. align: 0 left, 1 centre, 2 right.
    template <class Make>
    const Block& get(std::string_view text, int px, bool bold, int wrap_px, int align, Make&& make) {
        px = std::clamp(px, 1, kMaxTextPixels);
        wrap_px = std::max(wrap_px, 0);
        Key key{std::string(drawable_text(text)), px, bold, wrap_px, align};
        auto it = blocks_.find(key);
        if (it == blocks_.end())
            it = blocks_.emplace(key, Entry{make(std::get<0>(key), px, bold, wrap_px, align), 0}).first;
        it->second.used = frame_;
        return it->second.block;
    }
    // Drops blocks not used for a while; call once per drawn frame.
    void end_frame() {
        ++frame_;
        std::erase_if(blocks_, [&](const auto& kv) { return frame_ - kv.second.used > kKeepFrames; });
    }
    std::size_t size() const { return blocks_.size(); }
    // Frames ended so far (0 while the first is drawn).
    std::uint64_t frames() const { return frame_; }

private:
    static constexpr std::uint64_t kKeepFrames = 120;
    using Key = std::tuple<std::string, int, bool, int, int>;
    struct Entry {
        Block block;
        std::uint64_t used = 0;
    };
    std::map<Key, Entry> blocks_;
    std::uint64_t frame_ = 0;
};

}  // namespace lk
