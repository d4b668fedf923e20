#pragma once
// Draws a draw list with WebGL: each item as textured, tinted triangles through the camera, clipped to
// the letterboxed view. Runs of items with one texture go to the page as one call.
#include <vector>

#include "backends/web/text.h"
#include "backends/web/textures.h"
#include "platform/render/draw_list.h"

namespace lk::web {

class Painter {
public:
    Painter(Textures& textures, TextCache& text) : textures_(textures), text_(text) {}
    // Clears the canvas to black and draws the items into the view of a canvas of `canvas` pixels.
    void paint(const std::vector<DrawItem>& items, Vec2 canvas);

private:
    void quad(const DrawItem& item, Vec2 canvas);
    void text(const DrawItem& item, Vec2 canvas);
    void geometry(const DrawItem& item, int texture, const std::vector<Vec2>& uv, Vec2 canvas);
    void flush();

    Textures& textures_;
    TextCache& text_;
    int batch_texture_ = -1;
    std::vector<float> batch_;  // x, y, u, v, r, g, b, a per vertex
};

}  // namespace lk::web
