#include "backends/sdl/raster_cache.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

namespace lk::sdl {

namespace {

constexpr std::array<char, 4> kMagic{'L', 'K', 'R', 'C'};
constexpr std::uint32_t kVersion = 1;
constexpr int kMaxSide = 8192;

struct Header {
    std::array<char, 4> magic;
    std::uint32_t version, width, height, format;
    std::uint64_t key;
};

}  // namespace

RasterCache::RasterCache(std::string dir) : dir_(std::move(dir)) {}

std::uint64_t RasterCache::key(std::string_view svg) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : svg) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string RasterCache::path(std::string_view svg, int width) const {
    char name[48];
    std::snprintf(name, sizeof name, "%016llx-%d.raster", static_cast<unsigned long long>(key(svg)), width);
    return (std::filesystem::path(dir_) / name).string();
}

SurfacePtr RasterCache::load(std::string_view svg, int width) const {
    // Without a width there is nothing to hold the file's size against.
    if (!enabled() || width <= 0) return nullptr;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path(svg, width).c_str(), "rb"),
                                                       &std::fclose);
    if (!in) return nullptr;
    Header h{};
    if (std::fread(&h, sizeof h, 1, in.get()) != 1) return nullptr;
    if (h.magic != kMagic || h.version != kVersion || h.key != key(svg) ||
        h.width != static_cast<std::uint32_t>(width) || h.height == 0 || h.width > kMaxSide ||
        h.height > kMaxSide || SDL_BYTESPERPIXEL(h.format) != 4)
        return nullptr;
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(h.width), static_cast<int>(h.height), 32,
                                                h.format));
    if (!s) return nullptr;
    const std::size_t row = std::size_t{h.width} * 4;
    auto* pixels = static_cast<char*>(s->pixels);
    if (static_cast<std::size_t>(s->pitch) == row) {
        // One read for the whole picture: this is what a start-up waits on.
        if (std::fread(pixels, row, h.height, in.get()) != h.height) return nullptr;
    } else {
        for (int y = 0; y < s->h; ++y)
            if (std::fread(pixels + static_cast<std::ptrdiff_t>(y) * s->pitch, row, 1, in.get()) != 1)
                return nullptr;  // cut short: written by a run that died
    }
    if (std::fgetc(in.get()) != EOF) return nullptr;
    return s;
}

void RasterCache::store(std::string_view svg, int width, SDL_Surface& pixels) const {
    if (!enabled() || width <= 0 || SDL_BYTESPERPIXEL(pixels.format->format) != 4) return;
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    std::string final_path = path(svg, width);
    // Each writer its own temporary name, so two runs never rename each other's half-written file.
    std::random_device rd;
    std::string tmp = final_path + "." + std::to_string(rd()) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        Header h{};  // padding zeroed too: the file's bytes are all defined
        h.magic = kMagic;
        h.version = kVersion;
        h.width = static_cast<std::uint32_t>(pixels.w);
        h.height = static_cast<std::uint32_t>(pixels.h);
        h.format = pixels.format->format;
        h.key = key(svg);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        const std::size_t row = static_cast<std::size_t>(pixels.w) * 4;
        for (int y = 0; y < pixels.h; ++y)
            out.write(static_cast<const char*>(pixels.pixels) + static_cast<std::ptrdiff_t>(y) * pixels.pitch,
                      static_cast<std::streamsize>(row));
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(tmp, ec);
            return;
        }
    }
    std::filesystem::rename(tmp, final_path, ec);
    if (ec) std::filesystem::remove(tmp, ec);
}

}  // namespace lk::sdl
