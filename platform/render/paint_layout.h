#pragma once
// What every backend's painter works out alike before it hands triangles to its device: the size an
// image shows at, and where a text block goes once it is rasterised.
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/math/vec.h"
#include "platform/render/draw_list.h"

namespace lk {

// What a text block may take: the bytes laid out, the font size rasterised and the block's pixels on
// a side (a larger block is rasterised smaller and shown stretched).
constexpr std::size_t kMaxTextBytes = 4096;
constexpr int kMaxTextPixels = 512;
constexpr int kMaxTextBlock = 4096;

// The part of a text that is laid out: at most kMaxTextBytes, cut before a character, never inside one.
std::string_view drawable_text(std::string_view text);

// The size in window pixels a quad's image shows at: along its top edge and down its left edge.
Vec2 shown_pixel_size(const DrawItem& item, Vec2 window);

// A text item rasterised at its shown height: its font size and wrap width in pixels, and pixels per
// local unit. Nothing when it would show too small to read.
struct TextRaster {
    int px = 0;
    int wrap = 0;  // 0: no wrapping
    float scale = 0;
};
std::optional<TextRaster> text_raster(const DrawItem& item, Vec2 window);

// The quad that shows a rasterised block of w x h pixels: its lines aligned inside the item's box (an
// unbounded label aligns on its node), the block centred vertically.
DrawItem placed_text(const DrawItem& item, const TextRaster& raster, int w, int h);

}  // namespace lk
