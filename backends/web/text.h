#pragma once
// Text drawn by the page's canvas at the pixel size it is shown at, white (tinted when drawn), wrapped
// to a width and aligned. The lines are laid out here as on the desktop (platform/render/text_layout.h),
// measured with the page's font; the page only draws them. Blocks are kept while they are in use.
#include <string>
#include <string_view>

#include "platform/render/text_blocks.h"

namespace lk::web {

class TextCache {
public:
    struct Block {
        int texture = 0;
        int w = 0, h = 0;
    };
    // align: 0 left, 1 centre, 2 right; wrap_px 0 breaks only at newlines.
    Block get(const std::string& text, int px, bool bold, int wrap_px, int align);
    // Drops blocks not used for a while; call once per drawn frame.
    void end_frame() { blocks_.end_frame(); }

private:
    // A block's texture on the page, freed with the block.
    struct Entry {
        Entry() = default;
        Entry(Entry&& other) noexcept : block(other.block) { other.block.texture = 0; }
        Entry& operator=(Entry&& other) noexcept;
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        ~Entry();
        Block block;
    };
    static Entry make(std::string_view text, int px, bool bold, int wrap_px, int align);
    TextBlocks<Entry> blocks_;
};

}  // namespace lk::web
