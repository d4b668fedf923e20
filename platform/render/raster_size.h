#pragma once
// How large to rasterise a scalable (SVG) image for the size it is drawn at.
#include "platform/math/vec.h"

namespace lk {

constexpr int kMaxRaster = 4096;

// The width in pixels for an image of `natural` size shown at about w x h pixels: quarter-octave steps
// of its own size (sharp enough, and a scale tween re-rasterises only now and then), at most kMaxRaster
// pixels on its longer side.
int raster_width(Vec2 natural, float w, float h);

}  // namespace lk
