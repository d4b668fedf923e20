#pragma once
// What a picture's first bytes say about it, read without decoding: its format and its size in pixels.
// A decoder allocates by that size, so a size past a limit is refused here, before any decoder runs.
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/vec.h"

namespace lk {

// The formats pictures are read in; anything else is refused unread.
enum class PictureFormat { unknown, png, jpeg, svg };

struct PictureHeader {
    PictureFormat format = PictureFormat::unknown;
    // Pixels (an SVG's may have fractions); (0,0) when the header gives no size this reader is sure of.
    Vec2 size{};
    bool sized() const { return size.x > 0 && size.y > 0; }
};

PictureHeader read_picture_header(std::string_view bytes);

// Why a picture would be refused before decoding: not a format read here, no size in its header, or
// wider or taller than `max_side` pixels; "" when it may be decoded.
std::string picture_refusal(const PictureHeader& header, int max_side);

// The size an SVG declares on its root element: width/height in px (or unitless), else the viewBox's
// size; nothing when it says neither in a form this reader is sure of (percentages, physical units).
std::optional<Vec2> svg_declared_size(std::string_view svg);

}  // namespace lk
