#pragma once
// The pixel size an SVG file declares, read from its root element without rasterising it.
#include <optional>
#include <string_view>

#include "platform/math/vec.h"

namespace lk::sdl {

// width/height in px (or unitless), else the viewBox's size; nullopt when the file says neither in a
// form this reader is sure of (percentages, physical units), so the caller rasterises to find out.
std::optional<Vec2> svg_declared_size(std::string_view svg);

}  // namespace lk::sdl
