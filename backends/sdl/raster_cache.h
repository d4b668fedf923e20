#pragma once
// Rasterised SVGs kept on disk between runs, keyed by the file's bytes and the width drawn, so a
// start-up draws its first frame without rasterising again. A damaged or foreign entry is ignored.
// Beside the player's own folder there may be the rasters the build made of the first frame, read
// when the own folder has none and never written, so a very first start reads rather than rasterises.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "backends/sdl/sdl_handles.h"

namespace lk::sdl {

class RasterCache {
public:
    // "" : none; with neither folder every lookup misses.
    explicit RasterCache(std::string dir, std::string shipped_dir = {});
    bool enabled() const { return !dir_.empty() || !shipped_dir_.empty(); }

    // The entry for `svg` rasterised `width` x `height`; any other size under its name is a miss.
    SurfacePtr load(std::string_view svg, int width, int height) const;
    // The same as a texture of the renderer's own format, read a strip at a time; null on a miss.
    TexturePtr load_texture(SDL_Renderer* renderer, std::string_view svg, int width, int height) const;
    static constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;
    // Textures of pictures with no see-through pixel are made with no blending (SDL_BLENDMODE_NONE):
    // copied, not blended, which the painter undoes for a faded one.
    static bool opaque(const SDL_Surface& pixels);
    // Best effort: a cache that cannot be written only costs the next start its time. True when kept.
    bool store(std::string_view svg, int width, SDL_Surface& pixels) const;

    // A block of text kept under everything that made it (font, size, wrap, the text): its size is
    // what the file gives, within what a block can be.
    TexturePtr load_block(SDL_Renderer* renderer, std::string_view text_key, int& w, int& h) const;
    bool store_block(std::string_view text_key, SDL_Surface& pixels) const;
    static constexpr std::uint32_t kMaxBlockSide = 4096;
    static constexpr std::uint64_t kMaxBlockPixels = std::uint64_t{1} << 22;

    static std::uint64_t key(std::string_view svg);
    std::string path(std::string_view svg, int width) const;  // in the own folder
    static std::string path_in(const std::string& dir, std::string_view svg, int width);

private:
    struct Header;
    using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
    // The entry for `svg` at `width`, positioned after a header that matches; null on a miss.
    File open(std::string_view svg, int width, int height, Header& h) const;
    File open_in(const std::string& dir, std::string_view svg, int width, int height, Header& h) const;
    File open_block(std::string_view text_key, Header& h) const;
    File open_block_in(const std::string& dir, std::string_view text_key, Header& h) const;
    static TexturePtr read_texture(SDL_Renderer* renderer, std::FILE* in, const Header& h);
    bool write(const std::string& final_path, std::string_view entry_key, SDL_Surface& pixels) const;

    std::string dir_;
    std::string shipped_dir_;
};

}  // namespace lk::sdl
