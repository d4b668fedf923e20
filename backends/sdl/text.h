#pragma once
// Text rasterised with a TrueType font at the pixel size it is shown at, white (tinted when drawn),
// wrapped to a width and aligned. The lines are measured before any pixels are made, so a block is
// never larger than its budget (platform/render/paint_layout.h). Results are kept while in use; the
// first frame's are also kept in the raster cache, so the next start draws them without the font
// library.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "backends/sdl/raster_cache.h"
#include "backends/sdl/sdl_handles.h"
#include "platform/render/text_blocks.h"

namespace lk::sdl {

// A font file is read only up to this size: the shipped faces are 760 KB, the largest common ones
// (whole-script faces) some 20 MB.
constexpr std::size_t kFontFileMaxBytes = std::size_t{32} << 20;

class TextCache {
public:
    // `raster_cache_dir` keeps the first frame's texts between runs ("" : none).
    TextCache(SDL_Renderer* renderer, std::string content_dir, std::string raster_cache_dir = {},
              std::string shipped_rasters_dir = {});

    struct Block {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    // align: 0 left, 1 centre, 2 right; wrap_px 0 breaks only at newlines.
    Block get(const std::string& text, int px, bool bold, int wrap_px, int align);
    // Drops blocks not used for a while; call once per drawn frame.
    void end_frame() { blocks_.end_frame(); }

private:
    TTF_Font* font(int px, bool bold);
    std::string font_file(bool bold) const;
    // The face's file, read once; empty with `why` set when it cannot be.
    const std::string& font_bytes(bool bold, std::string& why);
    std::string disk_key(std::string_view text, int px, bool bold, int wrap_px, int align) const;

    struct Entry {
        TexturePtr texture;
        int w = 0, h = 0;
    };
    // `kept`: the block's name in the raster cache, to keep it under ("" : not kept).
    Entry make(std::string_view text, int px, bool bold, int wrap_px, int align, const std::string& kept);
    SDL_Renderer* renderer_;
    std::string content_dir_;
    RasterCache disk_;
    struct Face {
        bool read = false;
        std::string bytes, why;
    };
    Face faces_[2];  // regular, bold: before the fonts made from them, which read them while open
    std::map<std::pair<int, bool>, FontPtr> fonts_;
    TextBlocks<Entry> blocks_;
    bool warned_ = false, warned_long_ = false, warned_large_ = false;
};

}  // namespace lk::sdl
