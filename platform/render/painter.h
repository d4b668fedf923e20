#pragma once
// The painter every drawing backend shares: each item of a draw list becomes a fan of window-pixel
// vertices with texture coordinates, handed to the backend's surface with the item's texture and tint.
// A surface answers for textures (a picture at the size it is shown, the soft dot, a block of text)
// and draws fans; the picture's fill, the text's raster size and placement, and the camera are here.
#include <concepts>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/clip.h"
#include "platform/render/draw_list.h"
#include "platform/render/paint_layout.h"

namespace lk {

// A block of text rastered white (tinted when drawn) at `w` x `h` pixels; a null texture draws nothing.
template <class Texture>
struct TextBlock {
    Texture texture{};
    int w = 0, h = 0;
};

template <class S>
concept PaintSurface = requires(S& s, const std::string& name, Vec2 size, int px, bool bold,
                                const std::vector<ClipVertex>& fan, Color tint) {
    typename S::Texture;
    // The picture shown at `size` pixels; nothing when it is missing (its cache says so once).
    { s.image(name, size) } -> std::same_as<std::optional<typename S::Texture>>;
    { s.soft_dot() } -> std::same_as<typename S::Texture>;
    // align: 0 left, 1 centre, 2 right; wrap_px 0 breaks only at newlines.
    { s.text(name, px, bold, px, px) } -> std::same_as<TextBlock<typename S::Texture>>;
    // A convex fan (0, i, i+1) with a texture (a null one: the tint alone) and a tint of 0..1 channels.
    s.fan(typename S::Texture{}, fan, tint);
};

template <PaintSurface S>
class DrawListPainter {
public:
    explicit DrawListPainter(S& surface) : surface_(surface) {}

    // Every item, in order, into a window of `window` pixels (the surface has cleared and clipped it).
    void paint(const std::vector<DrawItem>& items, Vec2 window) {
        for (const auto& item : items) {
            if (item.kind == DrawKind::text)
                text(item, window);
            else
                quad(item, window);
        }
    }

private:
    using Texture = typename S::Texture;

    void quad(const DrawItem& item, Vec2 window) {
        auto uv = fill_polygon(item.fill, item.fill_origin, item.fill_amount);
        if (uv.empty()) return;
        Texture texture{};
        if (item.soft_dot) {
            texture = surface_.soft_dot();
        } else if (!item.image.empty()) {
            auto shown = surface_.image(item.image, shown_pixel_size(item, window));
            if (!shown) return;
            texture = *shown;
        }
        fan(item, texture, uv, window);
    }

    void text(const DrawItem& item, Vec2 window) {
        auto raster = text_raster(item, window);
        if (!raster) return;
        auto block = surface_.text(item.text, raster->px, item.bold, raster->wrap, item.align);
        if (!block.texture) return;
        fan(placed_text(item, *raster, block.w, block.h), block.texture, fill_polygon(FillMethod::none, 0, 1),
            window);
    }

    void fan(const DrawItem& item, Texture texture, const std::vector<Vec2>& uv, Vec2 window) {
        fan_.clear();
        for (Vec2 t : uv)
            fan_.push_back({world_to_window(uv_to_world(item, t), window), t});
        surface_.fan(texture, fan_, item.color);
    }

    S& surface_;
    std::vector<ClipVertex> fan_;
};

}  // namespace lk
