#include "backends/web/painter.h"

#include <algorithm>
#include <cmath>

#include "backends/web/js_calls.h"
#include "platform/render/camera.h"

namespace lk::web {

namespace {

float distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

int pixels(float v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

void Painter::paint(const std::vector<DrawItem>& items, Vec2 canvas) {
    Viewport v = letterbox(canvas);
    lk_gl_begin(pixels(canvas.x), pixels(canvas.y), pixels(v.x), pixels(v.y), pixels(v.w), pixels(v.h));
    for (const auto& item : items) {
        if (item.kind == DrawKind::text)
            text(item, canvas);
        else
            quad(item, canvas);
    }
    flush();
    lk_gl_end();
}

void Painter::quad(const DrawItem& item, Vec2 canvas) {
    auto uv = fill_polygon(item.fill, item.fill_origin, item.fill_amount);
    if (uv.empty()) return;
    int texture = 0;
    if (item.soft_dot) {
        texture = textures_.soft_dot();
    } else if (!item.image.empty()) {
        Quad q = quad_corners(item);
        Vec2 tl = world_to_window(q.corner[0], canvas), tr = world_to_window(q.corner[1], canvas),
             bl = world_to_window(q.corner[3], canvas);
        texture = textures_.get(item.image, distance(tl, tr), distance(tl, bl));
        if (!texture) return;  // missing: warned once by the cache, nothing drawn
    }
    geometry(item, texture, uv, canvas);
}

void Painter::text(const DrawItem& item, Vec2 canvas) {
    const Affine2& m = item.local_to_world;
    // Canvas pixels per local unit, vertically: the text is rasterised at its shown height.
    float px_per_world = letterbox(canvas).h / kViewHeight;
    float scale = std::hypot(m.c, m.d) * px_per_world;
    if (scale <= 0) return;
    int px = pixels(item.font_size * scale);
    int wrap = item.size.x > 0 ? pixels(item.size.x * scale) : 0;
    if (px < 1) return;
    auto block = text_.get(item.text, px, item.bold, wrap, item.align);
    if (!block.texture) return;
    float tw = static_cast<float>(block.w) / scale, th = static_cast<float>(block.h) / scale;
    // Lines align inside the box (an unbounded label aligns on its node); the block is centred vertically.
    float half = item.size.x / 2;
    float left = item.align == 0 ? -half : item.align == 2 ? half - tw : -tw / 2;
    DrawItem placed = item;
    Vec2 centre = m.apply({left + tw / 2, 0});
    placed.local_to_world.tx = centre.x;
    placed.local_to_world.ty = centre.y;
    placed.size = {tw, th};
    geometry(placed, block.texture, fill_polygon(FillMethod::none, 0, 1), canvas);
}

void Painter::geometry(const DrawItem& item, int texture, const std::vector<Vec2>& uv, Vec2 canvas) {
    if (texture != batch_texture_) flush();
    batch_texture_ = texture;
    auto vertex = [&](Vec2 t) {
        Vec2 p = world_to_window(uv_to_world(item, t), canvas);
        batch_.insert(
            batch_.end(),
            {p.x, p.y, t.x, t.y, std::clamp(item.color.r, 0.0f, 1.0f), std::clamp(item.color.g, 0.0f, 1.0f),
             std::clamp(item.color.b, 0.0f, 1.0f), std::clamp(item.color.a, 0.0f, 1.0f)});
    };
    // The fill polygon is a fan from its first vertex.
    for (std::size_t i = 1; i + 1 < uv.size(); ++i) {
        vertex(uv[0]);
        vertex(uv[i]);
        vertex(uv[i + 1]);
    }
}

void Painter::flush() {
    if (!batch_.empty())
        lk_gl_triangles(std::max(batch_texture_, 0), batch_.data(), static_cast<int>(batch_.size() / 8));
    batch_.clear();
    batch_texture_ = -1;
}

}  // namespace lk::web
