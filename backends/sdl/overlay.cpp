/*
 * Paints an overlay view over the frame and finds the button under a point. Layouts are in 1600 x
 * 720 design pixels; painting converts each rectangle to window pixels, while the hit test
 * compares design pixels directly, so a press must be converted before it is looked up. Painting
 * runs back to front: dimming, panel, title, lines, then buttons.
 */
#include "backends/sdl/overlay.h"

#include <SDL.h>

#include <cmath>

#include "backends/sdl/text.h"

namespace lk::sdl {

namespace {

// One scale, taken from the width, serves both axes. In a view 800 wide it is 0.5, so {400, 130,
// 800, 460} becomes 400 x 230 at 200, 65 from the view's corner.
SDL_Rect to_window(const OverlayRect& r, const Viewport& v) {
    float s = v.w / 1600.0f;
    return {static_cast<int>(std::lround(v.x + r.x * s)), static_cast<int>(std::lround(v.y + r.y * s)),
            static_cast<int>(std::lround(r.w * s)), static_cast<int>(std::lround(r.h * s))};
}

void fill(SDL_Renderer* r, const SDL_Rect& rect, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha) {
    SDL_SetRenderDrawColor(r, red, green, blue, alpha);
    SDL_RenderFillRect(r, &rect);
}

void label(SDL_Renderer* r, TextCache& text, const std::string& s, int px, bool bold, const SDL_Rect& box) {
    if (s.empty() || px <= 0) return;
    TextCache::Block b = text.get(s, px, bold, box.w, 1);
    if (!b.texture) return;
    // Centres the block in the box; one larger than the box gets a negative offset and overhangs
    // both sides.
    SDL_Rect dst{box.x + (box.w - b.w) / 2, box.y + (box.h - b.h) / 2, b.w, b.h};
    // Colour and alpha modulation stay on a texture between draws, so both are set before each
    // copy.
    SDL_SetTextureColorMod(b.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(b.texture, 255);
    SDL_RenderCopy(r, b.texture, nullptr, &dst);
}

}  // namespace

std::string button_at(const OverlayView& view, float x, float y) {
    // The first match in list order wins if rectangles overlap.
    for (auto& b : view.buttons)
        if (b.rect.contains(x, y)) return b.id;
    return "";
}

void paint_overlay(SDL_Renderer* renderer, TextCache& text, const OverlayView& view, Viewport v) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    float s = v.w / 1600.0f;
    auto px = [&](float design) { return static_cast<int>(std::lround(design * s)); };
    if (view.modal) fill(renderer, to_window({0, 0, 1600, 720}, v), 0, 0, 0, 190);
    SDL_Rect panel = to_window(view.panel, v);
    fill(renderer, panel, 28, 32, 46, 250);
    SDL_SetRenderDrawColor(renderer, 210, 170, 60, 255);
    SDL_RenderDrawRect(renderer, &panel);

    // A panel that is not modal gives its whole height to the title, which centres it.
    float title_h = view.modal ? 90 : view.panel.h;
    label(renderer, text, view.title, px(view.modal ? 54 : 26), true,
          to_window({view.panel.x, view.panel.y + (view.modal ? 20 : 0), view.panel.w, title_h}, v));
    float y = view.panel.y + 130;
    for (auto& line : view.lines) {
        label(renderer, text, line, px(30), false, to_window({view.panel.x, y, view.panel.w, 44}, v));
        y += 48;
    }
    for (auto& b : view.buttons) {
        SDL_Rect r = to_window(b.rect, v);
        fill(renderer, r, 64, 104, 190, 255);
        SDL_SetRenderDrawColor(renderer, 230, 230, 240, 255);
        SDL_RenderDrawRect(renderer, &r);
        // Text takes 0.55 of the button's height: a button 60 high gets 33 design pixels, then
        // scaled.
        label(renderer, text, b.label, px(b.rect.h * 0.55f), true, r);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

}  // namespace lk::sdl
