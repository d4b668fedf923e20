#include "backends/web/painter.h"

#include <algorithm>
#include <cmath>

#include "backends/web/js_calls.h"
#include "platform/render/camera.h"
#include "platform/render/paint_layout.h"

namespace lk::web {

namespace {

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
        Vec2 shown = shown_pixel_size(item, canvas);
        texture = textures_.get(item.image, shown.x, shown.y);
        if (!texture) return;  // missing: warned once by the cache, nothing drawn
    }
    geometry(item, texture, uv, canvas);
}

void Painter::text(const DrawItem& item, Vec2 canvas) {
    auto raster = text_raster(item, canvas);
    if (!raster) return;
    auto block = text_.get(item.text, raster->px, item.bold, raster->wrap, item.align);
    if (!block.texture) return;
    geometry(placed_text(item, *raster, block.w, block.h), block.texture,
             fill_polygon(FillMethod::none, 0, 1), canvas);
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
