#pragma once
// Panels the desktop draws over the game: the house ads and the date and time picker. A modal panel
// takes every press and the Escape key while it is up; the game below sees none of them. Layouts are
// in design pixels (1600 x 720) and follow the letterboxed view.
#include <string>
#include <vector>

#include "platform/render/camera.h"

struct SDL_Renderer;

namespace lk::sdl {

class TextCache;

struct OverlayRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

struct OverlayButton {
    std::string id;
    OverlayRect rect;
    std::string label;
};

struct OverlayView {
    bool modal = true;  // full screen, dimmed, takes input
    OverlayRect panel{400, 130, 800, 460};
    std::string title;
    std::vector<std::string> lines;
    std::vector<OverlayButton> buttons;
};

class OverlayLayer {
public:
    virtual ~OverlayLayer() = default;
    // What is shown now; an empty list when nothing is.
    virtual std::vector<OverlayView> views() = 0;
    // Time passing (wall-clock seconds), once a frame.
    virtual void update(double now) = 0;
    virtual void press(const std::string& button) = 0;
    virtual void back() = 0;
};

// Draws the views into the current render target over the game's frame.
void paint_overlay(SDL_Renderer* renderer, TextCache& text, const OverlayView& view, Viewport viewport);

// The button of a modal view under a point in design pixels, or "".
std::string button_at(const OverlayView& view, float x, float y);

}  // namespace lk::sdl
