/*
 * Converts between a draw item's local units and window pixels. text_raster picks a pixel size for
 * a text, and once the block is rastered placed_text divides its pixels by the same scale to get a
 * quad in local units. The raster given to placed_text must therefore be the one the block was
 * made with.
 */
#include "platform/render/paint_layout.h"

#include <cmath>

#include "platform/render/camera.h"

namespace lk {

namespace {
float distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
}  // namespace

std::string_view drawable_text(std::string_view text) {
    if (text.size() <= kMaxTextBytes) return text;
    // text[end] is the first byte dropped, so a character that straddles the limit goes as a
    // whole.
    std::size_t end = kMaxTextBytes;
    // Back to the start of a UTF-8 sequence: continuation bytes are 10xxxxxx.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

Vec2 shown_pixel_size(const DrawItem& item, Vec2 window) {
    Quad q = quad_corners(item);
    Vec2 tl = world_to_window(q.corner[0], window), tr = world_to_window(q.corner[1], window),
         bl = world_to_window(q.corner[3], window);
    return {distance(tl, tr), distance(tl, bl)};
}

std::optional<TextRaster> text_raster(const DrawItem& item, Vec2 window) {
    const Affine2& m = item.local_to_world;
    // Window pixels per local unit, vertically.
    float px_per_world = letterbox(window).h / kViewHeight;
    float scale = std::hypot(m.c, m.d) * px_per_world;
    // Written as a negation so that NaN is refused along with zero; placed_text divides by this
    // scale.
    if (!(scale > 0)) return std::nullopt;
    TextRaster r;
    r.scale = scale;
    r.px = static_cast<int>(std::lround(item.font_size * scale));
    r.wrap = item.size.x > 0 ? static_cast<int>(std::lround(item.size.x * scale)) : 0;
    if (r.px < 1) return std::nullopt;
    return r;
}

DrawItem placed_text(const DrawItem& item, const TextRaster& raster, int w, int h) {
    float tw = static_cast<float>(w) / raster.scale, th = static_cast<float>(h) / raster.scale;
    float half = item.size.x / 2;
    // In a box 4 wide, a right-aligned block 1 wide gets left = 2 - 1 = 1 and its centre at x =
    // 1.5.
    float left = item.align == 0 ? -half : item.align == 2 ? half - tw : -tw / 2;
    DrawItem placed = item;
    Vec2 centre = item.local_to_world.apply({left + tw / 2, 0});
    placed.local_to_world.tx = centre.x;
    placed.local_to_world.ty = centre.y;
    placed.size = {tw, th};
    return placed;
}

}  // namespace lk
