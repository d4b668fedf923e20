#pragma once
// What the web backend's services share with its frame: answers due on the next frame, captures asked
// for this frame, and the canvas size.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/math/vec.h"
#include "platform/render/capture_queue.h"
#include "platform/services/date_time.h"

namespace lk::web {

class Textures;

struct WebState {
    Textures* textures = nullptr;
    bool quit = false;
    Vec2 canvas{1600, 720};  // drawing pixels (CSS pixels times the device pixel ratio)
    // Answers that arrive on a later frame: run at the start of the next frame.
    std::deque<std::function<void()>> deliveries;
    // Captures asked for this frame, taken when it is drawn.
    CaptureQueue captures;
    // Requests waiting for the page (fetches, dialogs) by id.
    int next_id = 1;
    std::map<int, std::function<void(int, const std::string&, const std::string&)>> waiting;
    // Open date and time pickers by id: told of every change, then of the value they close with.
    struct Picker {
        std::function<void(const DateTime&)> changed, closed;
    };
    std::map<int, Picker> pickers;
};

}  // namespace lk::web
