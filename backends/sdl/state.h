#pragma once
// What the desktop's services share with its frame loop.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "backends/sdl/sdl_handles.h"
#include "platform/math/vec.h"
#include "platform/render/capture_queue.h"

namespace lk::sdl {

class TextureCache;

struct DesktopState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    TextureCache* textures = nullptr;
    bool offscreen = false;
    bool quit = false;
    std::string content_dir;
    // Answers that arrive on a later frame: run at the start of the next pump.
    std::deque<std::function<void()>> deliveries;
    // Panels drawn over the game (house ads, the picker); a modal one takes the pointer and keys.
    std::vector<class OverlayLayer*> overlays;
    // The app going to the background (false) or coming back (true).
    std::function<void(bool)> app_state_listener;
    // Captures asked for this frame, taken when it is drawn.
    CaptureQueue captures;

    // Pixels the renderer draws into (larger than the window's size on a high-density screen).
    Vec2 drawable_size() const {
        int w = 0, h = 0;
        if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
};

}  // namespace lk::sdl
