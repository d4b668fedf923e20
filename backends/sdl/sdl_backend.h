#pragma once
// The desktop as a Backend: a window that pumps events, draws every frame and paces the loop, or an
// offscreen one that only draws the frames a capture or a screenshot needs (inside a headless run).
#include <memory>
#include <string>

#include "backends/sdl/desktop.h"
#include "platform/services/backend.h"

namespace lk::sdl {

// Null with `error` set when SDL cannot start.
std::unique_ptr<Backend> make_backend(const DesktopOptions& options, std::string& error);

}  // namespace lk::sdl
