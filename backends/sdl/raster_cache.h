#pragma once
// Rasterised SVGs kept on disk between runs, keyed by the file's bytes and the width drawn, so a
// start-up draws its first frame without rasterising again. A damaged or foreign entry is ignored.
#include <cstdint>
#include <string>
#include <string_view>

#include "backends/sdl/sdl_handles.h"

namespace lk::sdl {

class RasterCache {
public:
    explicit RasterCache(std::string dir);  // "" : no cache, every lookup misses
    bool enabled() const { return !dir_.empty(); }

    SurfacePtr load(std::string_view svg, int width) const;
    // Best effort: a cache that cannot be written only costs the next start its time.
    void store(std::string_view svg, int width, SDL_Surface& pixels) const;

    static std::uint64_t key(std::string_view svg);
    std::string path(std::string_view svg, int width) const;

private:
    std::string dir_;
};

}  // namespace lk::sdl
