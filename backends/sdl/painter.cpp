#include "backends/sdl/painter.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/paint_layout.h"

namespace lk::sdl {

namespace {

Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

}  // namespace

void Painter::paint(const std::vector<DrawItem>& items, Vec2 window) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    Viewport v = letterbox(window);
    SDL_Rect clip{static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y)),
                  static_cast<int>(std::lround(v.w)), static_cast<int>(std::lround(v.h))};
    SDL_RenderSetClipRect(renderer_, &clip);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const auto& item : items) {
        if (item.kind == DrawKind::text)
            text(item, window);
        else
            quad(item, window);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Painter::quad(const DrawItem& item, Vec2 window) {
    auto uv = fill_polygon(item.fill, item.fill_origin, item.fill_amount);
    if (uv.empty()) return;
    SDL_Texture* texture = nullptr;
    if (item.soft_dot) {
        texture = textures_.soft_dot();
    } else if (!item.image.empty()) {
        Vec2 shown = shown_pixel_size(item, window);
        texture = textures_.get(item.image, shown.x, shown.y);
        if (!texture) return;  // missing: warned once by the cache, nothing drawn
    }
    geometry(item, texture, uv, window);
}

void Painter::text(const DrawItem& item, Vec2 window) {
    auto raster = text_raster(item, window);
    if (!raster) return;
    auto block = text_.get(item.text, raster->px, item.bold, raster->wrap, item.align);
    if (!block.texture) return;
    geometry(placed_text(item, *raster, block.w, block.h), block.texture,
             fill_polygon(FillMethod::none, 0, 1), window);
}

void Painter::geometry(const DrawItem& item, SDL_Texture* texture, const std::vector<Vec2>& uv, Vec2 window) {
    SDL_Color c{channel(item.color.r), channel(item.color.g), channel(item.color.b), channel(item.color.a)};
    vertices_.clear();
    indices_.clear();
    for (Vec2 t : uv) {
        Vec2 p = world_to_window(uv_to_world(item, t), window);
        vertices_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{t.x, t.y}});
    }
    for (int i = 1; i + 1 < static_cast<int>(vertices_.size()); ++i) {
        indices_.push_back(0);
        indices_.push_back(i);
        indices_.push_back(i + 1);
    }
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

}  // namespace lk::sdl
