#pragma once
// Draws a draw list with WebGL: the shared painter (platform/render/painter.h) turns each item into a
// fan of textured vertices; runs of fans with one texture go to the page as one call, clipped there to
// the letterboxed view.
#include <optional>
#include <string>
#include <vector>

#include "backends/web/text.h"
#include "backends/web/textures.h"
#include "platform/render/clip.h"
#include "platform/render/draw_list.h"
#include "platform/render/painter.h"

namespace lk::web {

class Painter {
public:
    Painter(Textures& textures, TextCache& text) : textures_(textures), text_(text) {}
    // Clears the canvas to black and draws the items into the view of a canvas of `canvas` pixels.
    void paint(const std::vector<DrawItem>& items, Vec2 canvas);

    // The surface the shared painter draws on; texture 0 is none.
    using Texture = int;
    std::optional<Texture> image(const std::string& image, Vec2 size);
    Texture soft_dot() { return textures_.soft_dot(); }
    TextBlock<Texture> text(const std::string& text, int px, bool bold, int wrap_px, int align);
    void fan(Texture texture, const std::vector<ClipVertex>& fan, Color tint);

private:
    void flush();

    Textures& textures_;
    TextCache& text_;
    int batch_texture_ = -1;
    std::vector<float> batch_;  // x, y, u, v, r, g, b, a per vertex
};

}  // namespace lk::web
