#pragma once
// Draws a draw list with the SDL renderer: each item as textured triangles through the camera, cut to
// the letterboxed view before the renderer sees them.
#include <vector>

#include "backends/sdl/text.h"
#include "backends/sdl/textures.h"
#include "platform/render/clip.h"
#include "platform/render/draw_list.h"

namespace lk::sdl {

class Painter {
public:
    Painter(SDL_Renderer* renderer, TextureCache& textures, TextCache& text)
        : renderer_(renderer), textures_(textures), text_(text) {}
    // Clears the target to black and draws the items into the view of a window of `window` pixels.
    void paint(const std::vector<DrawItem>& items, Vec2 window);

private:
    void quad(const DrawItem& item, Vec2 window);
    void text(const DrawItem& item, Vec2 window);
    void geometry(const DrawItem& item, SDL_Texture* texture, const std::vector<Vec2>& uv, Vec2 window);

    SDL_Renderer* renderer_;
    TextureCache& textures_;
    TextCache& text_;
    std::vector<ClipVertex> fan_;
    std::vector<SDL_Vertex> vertices_;
};

}  // namespace lk::sdl
