#pragma once
// Picture bytes made into pixels, bounded before any decoder allocates: the header's size is read
// first and a picture wider or taller than the limit is refused unread. PNG, JPEG and SVG are each
// read by their own decoder (no format is guessed from the bytes), and an SVG is rasterised into a box
// of the size its header declares, so nothing it draws makes the pixels larger.
#include <string>
#include <string_view>

#include "backends/sdl/sdl_handles.h"

namespace lk::sdl {

struct DecodedPicture {
    SurfacePtr pixels;  // RGBA, 4 bytes a pixel; null when refused
    std::string error;  // why it was refused
};

// Safe to call on any thread, and in a child process.
DecodedPicture decode_picture(std::string_view bytes, int max_side);

// An SVG rasterised to fit inside width x height pixels, keeping its own proportions; null when its
// body cannot be read.
SurfacePtr rasterise_svg(std::string_view bytes, int width, int height);

}  // namespace lk::sdl
