#include "platform/render/raster_size.h"

#include <algorithm>
#include <cmath>

namespace lk {

int raster_width(Vec2 natural, float w, float h) {
    float scale = std::max(w / std::max(natural.x, 1.0f), h / std::max(natural.y, 1.0f));
    // The slack keeps a scale of 1 that rounding nudged up from costing a raster a step too large.
    scale = std::exp2(std::ceil(std::log2(std::max(scale, 1e-3f)) * 4 - 1e-3f) / 4);
    float limit = kMaxRaster / std::max({natural.x, natural.y, 1.0f});
    int width = static_cast<int>(std::lround(natural.x * std::min(scale, limit)));
    return std::clamp(width, 1, kMaxRaster);
}

}  // namespace lk
