#include "backends/sdl/raster_cache.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "platform/files/bounded_file.h"

namespace lk::sdl {

namespace {

constexpr std::array<char, 4> kMagic{'L', 'K', 'R', 'C'};
constexpr std::uint32_t kVersion = 2;  // 2: flags
constexpr std::uint32_t kOpaque = 1;   // no see-through pixel: drawn by a plain copy
constexpr int kMaxSide = 8192;

// A pixel format SDL names whose pixels are four whole bytes, as every build kept its rasters in. Any
// other word (its bytes-per-pixel field says 4, its bits say less) would size a surface's rows apart
// from the rows read into it.
bool four_byte_format(std::uint32_t format) {
    return !SDL_ISPIXELFORMAT_FOURCC(format) && SDL_BYTESPERPIXEL(format) == 4 &&
           SDL_BITSPERPIXEL(format) >= 24 &&
           std::strcmp(SDL_GetPixelFormatName(format), "SDL_PIXELFORMAT_UNKNOWN") != 0;
}

}  // namespace

struct RasterCache::Header {
    std::array<char, 4> magic;
    std::uint32_t version, width, height, format, flags;
    std::uint64_t key;
};

bool RasterCache::opaque(const SDL_Surface& s) {
    if (SDL_BYTESPERPIXEL(s.format->format) != 4) return false;
    const Uint32 alpha = s.format->Amask;
    if (alpha == 0) return true;
    for (int y = 0; y < s.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const char*>(s.pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * s.pitch);
        for (int x = 0; x < s.w; ++x)
            if ((row[x] & alpha) != alpha) return false;
    }
    return true;
}

RasterCache::RasterCache(std::string dir, std::string shipped_dir)
    : dir_(std::move(dir)), shipped_dir_(std::move(shipped_dir)) {}

std::uint64_t RasterCache::key(std::string_view svg) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : svg) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string RasterCache::path_in(const std::string& dir, std::string_view svg, int width) {
    char name[48];
    std::snprintf(name, sizeof name, "%016llx-%d.raster", static_cast<unsigned long long>(key(svg)), width);
    return (std::filesystem::path(dir) / name).string();
}

std::string RasterCache::path(std::string_view svg, int width) const {
    return path_in(dir_, svg, width);
}

RasterCache::File RasterCache::open(std::string_view svg, int width, int height, Header& h) const {
    File in = open_in(dir_, svg, width, height, h);
    if (!in) in = open_in(shipped_dir_, svg, width, height, h);
    return in;
}

RasterCache::File RasterCache::open_in(const std::string& dir, std::string_view svg, int width, int height,
                                       Header& h) const {
    // Without a size there is nothing to hold the file's against.
    if (dir.empty() || width <= 0 || height <= 0) return {nullptr, &std::fclose};
    // The largest entry the header may claim; anything at the name but a regular file is a miss.
    constexpr std::uint64_t kMaxFile = sizeof(Header) + std::uint64_t{kMaxSide} * kMaxSide * 4;
    std::string why;
    File in = open_regular_file(path_in(dir, svg, width), kMaxFile, why);
    if (!in) return in;
    h = Header{};
    if (std::fread(&h, sizeof h, 1, in.get()) != 1 || h.magic != kMagic || h.version != kVersion ||
        h.key != key(svg) || h.width != static_cast<std::uint32_t>(width) ||
        h.height != static_cast<std::uint32_t>(height) || h.width > kMaxSide || h.height > kMaxSide ||
        !four_byte_format(h.format))
        in.reset();
    return in;
}

RasterCache::File RasterCache::open_block(std::string_view text_key, Header& h) const {
    File in = open_block_in(dir_, text_key, h);
    if (!in) in = open_block_in(shipped_dir_, text_key, h);
    return in;
}

RasterCache::File RasterCache::open_block_in(const std::string& dir, std::string_view text_key,
                                             Header& h) const {
    if (dir.empty()) return {nullptr, &std::fclose};
    constexpr std::uint64_t kMaxFile = sizeof(Header) + kMaxBlockPixels * 4;
    std::string why;
    File in = open_regular_file(path_in(dir, text_key, 0), kMaxFile, why);
    if (!in) return in;
    h = Header{};
    // No size is asked for a text block, so its size is held to what a block can be.
    if (std::fread(&h, sizeof h, 1, in.get()) != 1 || h.magic != kMagic || h.version != kVersion ||
        h.key != key(text_key) || h.width == 0 || h.height == 0 || h.width > kMaxBlockSide ||
        h.height > kMaxBlockSide || std::uint64_t{h.width} * h.height > kMaxBlockPixels ||
        h.format != kTextureFormat)
        in.reset();
    return in;
}

SurfacePtr RasterCache::load(std::string_view svg, int width, int height) const {
    Header h;
    File in = open(svg, width, height, h);
    if (!in) return nullptr;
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

TexturePtr RasterCache::read_texture(SDL_Renderer* renderer, std::FILE* in, const Header& h) {
    const int w = static_cast<int>(h.width), ht = static_cast<int>(h.height);
    TexturePtr t(SDL_CreateTexture(renderer, kTextureFormat, SDL_TEXTUREACCESS_STATIC, w, ht));
    if (!t) return nullptr;
    // A strip at a time straight into the texture: the picture is never held twice.
    constexpr int kStripRows = 32;
    const std::size_t row = std::size_t{h.width} * 4;
    std::vector<char> strip(row * kStripRows);
    for (int y = 0; y < ht; y += kStripRows) {
        const int rows = std::min(kStripRows, ht - y);
        if (std::fread(strip.data(), row, static_cast<std::size_t>(rows), in) !=
            static_cast<std::size_t>(rows))
            return nullptr;  // cut short: written by a run that died
        SDL_Rect band{0, y, w, rows};
        if (SDL_UpdateTexture(t.get(), &band, strip.data(), static_cast<int>(row)) != 0) return nullptr;
    }
    if (std::fgetc(in) != EOF) return nullptr;
    SDL_SetTextureBlendMode(t.get(), (h.flags & kOpaque) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return t;
}

TexturePtr RasterCache::load_texture(SDL_Renderer* renderer, std::string_view svg, int width,
                                     int height) const {
    Header h;
    File in = open(svg, width, height, h);
    // Kept in another format (by an older build): a miss, kept again in this one.
    if (!in || h.format != kTextureFormat) return nullptr;
    return read_texture(renderer, in.get(), h);
}

TexturePtr RasterCache::load_block(SDL_Renderer* renderer, std::string_view text_key, int& w, int& h) const {
    Header header;
    File in = open_block(text_key, header);
    if (!in) return nullptr;
    TexturePtr t = read_texture(renderer, in.get(), header);
    if (t) {
        w = static_cast<int>(header.width);
        h = static_cast<int>(header.height);
    }
    return t;
}

bool RasterCache::store_block(std::string_view text_key, SDL_Surface& pixels) const {
    const auto w = static_cast<std::uint64_t>(std::max(pixels.w, 0)),
               h = static_cast<std::uint64_t>(std::max(pixels.h, 0));
    if (w < 1 || h < 1 || w > kMaxBlockSide || h > kMaxBlockSide || w * h > kMaxBlockPixels) return false;
    return write(path(text_key, 0), text_key, pixels);
}

bool RasterCache::store(std::string_view svg, int width, SDL_Surface& pixels) const {
    if (width <= 0) return false;
    return write(path(svg, width), svg, pixels);
}

bool RasterCache::write(const std::string& final_path, std::string_view entry_key,
                        SDL_Surface& pixels) const {
    if (dir_.empty() || SDL_BYTESPERPIXEL(pixels.format->format) != 4) return false;
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    // Each writer its own temporary name, so two runs never rename each other's half-written file.
    std::random_device rd;
    std::string tmp = final_path + "." + std::to_string(rd()) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        Header h{};  // padding zeroed too: the file's bytes are all defined
        h.magic = kMagic;
        h.version = kVersion;
        h.width = static_cast<std::uint32_t>(pixels.w);
        h.height = static_cast<std::uint32_t>(pixels.h);
        // Kept in the textures' format, so a start reads it without converting.
        h.format = kTextureFormat;
        h.flags = opaque(pixels) ? kOpaque : 0;
        h.key = key(entry_key);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        const std::size_t row = static_cast<std::size_t>(pixels.w) * 4;
        std::vector<char> converted(row);
        for (int y = 0; y < pixels.h; ++y) {
            const char* line =
                static_cast<const char*>(pixels.pixels) + static_cast<std::ptrdiff_t>(y) * pixels.pitch;
            if (pixels.format->format != kTextureFormat) {
                if (SDL_ConvertPixels(pixels.w, 1, pixels.format->format, line, pixels.pitch, kTextureFormat,
                                      converted.data(), static_cast<int>(row)) != 0)
                    out.setstate(std::ios::failbit);
                line = converted.data();
            }
            out.write(line, static_cast<std::streamsize>(row));
        }
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, final_path, ec);
    if (!ec) return true;
    std::filesystem::remove(tmp, ec);
    return false;
}

}  // namespace lk::sdl
