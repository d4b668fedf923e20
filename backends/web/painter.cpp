/*
 * Turns a draw list into WebGL triangle calls. paint opens the frame, the shared painter calls
 * back into image, text and fan for the items, and fan only gathers vertices. A batch goes out
 * when the texture changes or the list ends, which keeps the items in their drawing order.
 */
#include "backends/web/painter.h"

#include <algorithm>
#include <cmath>

#include "backends/web/js_calls.h"
#include "platform/render/camera.h"

namespace lk::web {

namespace {

int pixels(float v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

void Painter::paint(const std::vector<DrawItem>& items, Vec2 canvas) {
    Viewport v = letterbox(canvas);
    lk_gl_begin(pixels(canvas.x), pixels(canvas.y), pixels(v.x), pixels(v.y), pixels(v.w), pixels(v.h));
    DrawListPainter<Painter>(*this).paint(items, canvas);
    // Sends the last batch, which no texture change has pushed out; it has to go before lk_gl_end
    // closes the frame.
    flush();
    lk_gl_end();
}

std::optional<Painter::Texture> Painter::image(const std::string& image, Vec2 size) {
    int t = textures_.get(image, size.x, size.y);
    if (!t) return std::nullopt;  // missing: warned once by the cache, nothing drawn
    return t;
}

TextBlock<Painter::Texture> Painter::text(const std::string& text, int px, bool bold, int wrap_px,
                                          int align) {
    auto block = text_.get(text, px, bold, wrap_px, align);
    return {block.texture, block.w, block.h};
}

void Painter::fan(Texture texture, const std::vector<ClipVertex>& fan, Color tint) {
    if (texture != batch_texture_) flush();
    batch_texture_ = texture;
    const float r = std::clamp(tint.r, 0.0f, 1.0f), g = std::clamp(tint.g, 0.0f, 1.0f),
                b = std::clamp(tint.b, 0.0f, 1.0f), a = std::clamp(tint.a, 0.0f, 1.0f);
    auto vertex = [&](const ClipVertex& v) {
        batch_.insert(batch_.end(), {v.pos.x, v.pos.y, v.uv.x, v.uv.y, r, g, b, a});
    };
    // Triangles share point 0: four points give 0,1,2 and 0,2,3, and fewer than three give none.
    for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
        vertex(fan[0]);
        vertex(fan[i]);
        vertex(fan[i + 1]);
    }
}

void Painter::flush() {
    // Eight floats make one vertex, so 48 floats go out as 6.
    if (!batch_.empty())
        lk_gl_triangles(std::max(batch_texture_, 0), batch_.data(), static_cast<int>(batch_.size() / 8));
    batch_.clear();
    batch_texture_ = -1;
}

}  // namespace lk::web
