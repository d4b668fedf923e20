#pragma once
// Text drawn by the page's canvas at the pixel size it is shown at, white (tinted when drawn), wrapped
// to a width and aligned. Blocks are kept while they are in use.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace lk::web {

class TextCache {
public:
    TextCache() = default;
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    struct Block {
        int texture = 0;
        int w = 0, h = 0;
    };
    // align: 0 left, 1 centre, 2 right; wrap_px 0 breaks only at newlines.
    Block get(const std::string& text, int px, bool bold, int wrap_px, int align);
    // Drops blocks not used for a while; call once per drawn frame.
    void end_frame();

private:
    using Key = std::tuple<std::string, int, bool, int, int>;
    struct Entry {
        Block block;
        std::uint64_t used = 0;
    };
    std::map<Key, Entry> blocks_;
    std::uint64_t frame_ = 0;
};

}  // namespace lk::web
