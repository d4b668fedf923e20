// A raster cache entry on disk is anything a crashed run, a full disk or another program left there:
// any bytes at an entry's name load as a picture of exactly the size asked (a text block within a
// block's limits) holding the file's pixels, or miss. The first byte picks the reader and whether the
// entry's key is set right (a wrong key is a miss, so most inputs would try nothing past it).
#include <SDL.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "backends/sdl/raster_cache.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSvg = "<svg width='8' height='6'/>";
constexpr std::string_view kBlock = "font 20 wrap 300 a line";
// magic, version, width, height, format, flags, key
constexpr std::size_t kHeaderBytes = 32, kWidthAt = 8, kHeightAt = 12, kKeyAt = 24;

struct Setup {
    Setup() {
        dir = fs::temp_directory_path() / ("latchkey-fuzz-raster-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        screen = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = screen ? SDL_CreateSoftwareRenderer(screen) : nullptr;
        if (!renderer) std::abort();
    }
    fs::path dir;
    SDL_Surface* screen = nullptr;
    SDL_Renderer* renderer = nullptr;
};

std::uint32_t word(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    if (bytes.size() >= at + 4) std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    if (size == 0) return 0;
    const std::uint8_t pick = data[0];
    std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool block = pick & 1;
    const std::string_view key_text = block ? kBlock : kSvg;
    if (!(pick & 2) && file.size() >= kHeaderBytes) {
        std::uint64_t k = lk::sdl::RasterCache::key(key_text);
        std::memcpy(file.data() + kKeyAt, &k, sizeof k);
    }
    // The size asked is the header's own, or one off it.
    const std::int64_t asked_width = std::int64_t{word(file, kWidthAt)} + ((pick & 4) ? 1 : 0);
    const std::int64_t asked_height = word(file, kHeightAt);
    if (asked_width > INT_MAX || asked_height > INT_MAX) return 0;  // no caller asks for such a size
    const int width = static_cast<int>(asked_width), height = static_cast<int>(asked_height);

    lk::sdl::RasterCache cache(setup.dir.string());
    const std::string path = cache.path(key_text, block ? 0 : width);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
    }
    if (block) {
        int w = -1, h = -1;
        lk::sdl::TexturePtr t = cache.load_block(setup.renderer, kBlock, w, h);
        if (t) {
            int tw = 0, th = 0;
            SDL_QueryTexture(t.get(), nullptr, nullptr, &tw, &th);
            if (w != tw || h != th || w < 1 || h < 1 || w > int{lk::sdl::RasterCache::kMaxBlockSide} ||
                h > int{lk::sdl::RasterCache::kMaxBlockSide} ||
                std::uint64_t(w) * std::uint64_t(h) > lk::sdl::RasterCache::kMaxBlockPixels)
                std::abort();
        }
    } else if (pick & 8) {
        lk::sdl::TexturePtr t = cache.load_texture(setup.renderer, kSvg, width, height);
        if (t) {
            int tw = 0, th = 0;
            SDL_QueryTexture(t.get(), nullptr, nullptr, &tw, &th);
            if (tw != width || th != height) std::abort();
        }
    } else if (lk::sdl::SurfacePtr s = cache.load(kSvg, width, height)) {
        if (s->w != width || s->h != height) std::abort();
        // The pixels are the file's, row by row, after its header.
        const std::size_t row = std::size_t(width) * 4;
        if (file.size() != kHeaderBytes + row * std::size_t(height)) std::abort();
        for (int y = 0; y < height; ++y)
            if (std::memcmp(static_cast<const char*>(s->pixels) + std::ptrdiff_t(y) * s->pitch,
                            file.data() + kHeaderBytes + row * std::size_t(y), row) != 0)
                std::abort();
    }
    std::error_code ec;
    fs::remove(path, ec);
    return 0;
}
