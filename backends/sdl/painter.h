#pragma once
// Draws a draw list with the SDL renderer: the shared painter (platform/render/painter.h) turns each
// item into a fan of textured vertices, cut here to the letterboxed view before the renderer sees it.
#include <optional>
#include <string>
#include <vector>

#include "backends/sdl/text.h"
#include "backends/sdl/textures.h"
#include "platform/render/clip.h"
#include "platform/render/draw_list.h"
#include "platform/render/painter.h"

namespace lk::sdl {

class Painter {
public:
    Painter(SDL_Renderer* renderer, TextureCache& textures, TextCache& text)
        : renderer_(renderer), textures_(textures), text_(text) {}
    // Clears the target to black and draws the items into the view of a window of `window` pixels.
    void paint(const std::vector<DrawItem>& items, Vec2 window);

    // The surface the shared painter draws on.
    using Texture = SDL_Texture*;
    std::optional<Texture> image(const std::string& image, Vec2 size);
    Texture soft_dot() { return textures_.soft_dot(); }
    TextBlock<Texture> text(const std::string& text, int px, bool bold, int wrap_px, int align);
    void fan(Texture texture, const std::vector<ClipVertex>& fan, Color tint);

private:
    SDL_Renderer* renderer_;
    TextureCache& textures_;
    TextCache& text_;
    Viewport view_{};
    std::vector<SDL_Vertex> vertices_;
};

}  // namespace lk::sdl
