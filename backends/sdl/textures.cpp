#include "backends/sdl/textures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "backends/sdl/libraries.h"
#include "backends/sdl/picture_decoder.h"
#include "backends/sdl/picture_jobs.h"
#include "platform/files/bounded_file.h"
#include "platform/log/log.h"
#include "platform/render/picture_header.h"
#include "platform/render/raster_size.h"
#include "platform/services/images.h"

namespace lk::sdl {

namespace {

constexpr std::size_t kRastersPerImage = 3;
// Bytes times pixels rasterised on the caller's thread: 16 KiB at 256 x 256, some 0.1 s at worst.
constexpr double kInProcessWork = double{1 << 30};

bool is_svg(const std::string& path, const std::string& bytes) {
    auto ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".svg" || bytes.find("<svg") != std::string::npos;
}

// Only a regular file within the picture limit: a FIFO or a device in the content folder is as missing.
bool read_file(const std::string& path, std::string& out) {
    std::string why;
    return read_bounded_file(path, kPictureFileMaxBytes, out, why);
}

// The height of the box an SVG of `natural` proportions is rasterised into at `width`; 0 for none.
int svg_height(int width, Vec2 natural) {
    if (width < 1 || natural.x < 1 || natural.y < 1) return 0;
    auto height = static_cast<int>(std::ceil(static_cast<double>(width) * natural.y / natural.x));
    return std::clamp(height, 1, kMaxRaster);
}

// Rasterised `width` wide into the box its declared proportions give, which bounds the pixels whatever
// the body draws or says of its own size. What it costs grows with its bytes and its pixels together:
// a few KiB of shapes at a large size take seconds. Small work is done here; the rest in a child process
// within the picture budget, so no picture holds the frame longer than that.
SurfacePtr load_svg(const std::string& bytes, int width, Vec2 natural, std::string& why) {
    const int height = svg_height(width, natural);
    if (height < 1) {
        why = "no size in its header";
        return nullptr;
    }
    if (double{1} * static_cast<double>(bytes.size()) * width * height <= kInProcessWork) {
        SurfacePtr s = rasterise_svg(bytes, width, height);
        if (!s) why = SDL_GetError();
        return s;
    }
    PictureBudget budget;
    budget.max_side = kMaxRaster;
    DecodedPicture d = PictureJobs::rasterise_now(bytes, width, height, budget);
    why = std::move(d.error);
    return std::move(d.pixels);
}

// A bitmap of the content folder, refused unread past the raster limit like a download.
SurfacePtr load_bitmap(const std::string& bytes, std::string& why) {
    DecodedPicture d = decode_picture(bytes, kMaxRaster);
    why = std::move(d.error);
    return std::move(d.pixels);
}

// A fresh raster's texture in the window's own format (a texture of another format is drawn
// through a converted copy of the whole picture), copied rather than blended where nothing in it is
// see-through. Converted a strip at a time.
TexturePtr texture_of(SDL_Renderer* renderer, SDL_Surface& pixels) {
    constexpr Uint32 format = RasterCache::kTextureFormat;
    TexturePtr t(SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, pixels.w, pixels.h));
    if (!t) return nullptr;
    constexpr int kStripRows = 32;
    const int row = pixels.w * 4;
    std::vector<char> strip(static_cast<std::size_t>(row) * kStripRows);
    for (int y = 0; y < pixels.h; y += kStripRows) {
        const int rows = std::min(kStripRows, pixels.h - y);
        const char* from =
            static_cast<const char*>(pixels.pixels) + static_cast<std::ptrdiff_t>(y) * pixels.pitch;
        SDL_Rect band{0, y, pixels.w, rows};
        if (SDL_ConvertPixels(pixels.w, rows, pixels.format->format, from, pixels.pitch, format, strip.data(),
                              row) != 0 ||
            SDL_UpdateTexture(t.get(), &band, strip.data(), row) != 0)
            return nullptr;
    }
    SDL_SetTextureBlendMode(t.get(), RasterCache::opaque(pixels) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return t;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, std::string content_dir, std::string raster_cache_dir,
                           bool rough_first, std::string shipped_rasters_dir)
    : renderer_(renderer),
      content_dir_(std::move(content_dir)),
      disk_(std::move(raster_cache_dir), std::move(shipped_rasters_dir)),
      rough_first_(rough_first) {}

std::string TextureCache::resolve(const std::string& image) const {
    std::filesystem::path p(image);
    if (p.is_relative() && !content_dir_.empty()) p = std::filesystem::path(content_dir_) / p;
    return p.string();
}

SurfacePtr TextureCache::load_surface(const std::string& image, int svg_width) {
    std::string bytes;
    if (!read_file(resolve(image), bytes) || bytes.empty()) return nullptr;
    if (is_svg(image, bytes)) {
        Vec2 natural = svg_declared_size(bytes).value_or(Vec2{});
        // At its own size: the declared width names the cache entry, so a start need not rasterise.
        if (svg_width <= 0) svg_width = static_cast<int>(std::min(std::floor(natural.x), float{kMaxRaster}));
        svg_width = std::min(svg_width, kMaxRaster);
        if (svg_width < 1) return nullptr;
        if (SurfacePtr cached = disk_.load(bytes, svg_width, svg_height(svg_width, natural))) return cached;
        std::string why;
        SurfacePtr s = load_svg(bytes, svg_width, natural, why);
        if (s) disk_.store(bytes, svg_width, *s);
        return s;
    }
    std::string why;
    return load_bitmap(bytes, why);
}

TextureCache::Entry& TextureCache::entry(const std::string& image) {
    Entry& e = entries_[image];
    if (e.loaded) return e;
    e.loaded = true;
    e.name = image;
    if (image.rfind("@capture/", 0) == 0) {
        e.missing = true;  // a capture that was never made or has been dropped
        log::warning("image not found: " + image);
        return e;
    }
    std::string bytes;
    if (!read_file(resolve(image), bytes) || bytes.empty()) {
        e.missing = true;
        log::warning("image not found: " + image);
        return e;
    }
    if (is_svg(image, bytes)) {
        // The declared size is enough until the image is drawn. One that declares none would be sized
        // by what it draws, which is known only once the decoder has allocated for it.
        if (auto declared = svg_declared_size(bytes))
            e.size = {std::floor(declared->x), std::floor(declared->y)};
        if (e.size.x < 1 || e.size.y < 1) {
            e.missing = true;
            log::warning("image could not be read: " + image + " (no size in its header)");
            return e;
        }
        e.svg = true;
        e.svg_bytes = std::move(bytes);
        return e;
    }
    std::string why;
    SurfacePtr s = load_bitmap(bytes, why);
    if (s) e.texture.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
    if (!e.texture) {
        e.missing = true;
        log::warning("image could not be read: " + image + " (" + (s ? SDL_GetError() : why.c_str()) + ")");
        return e;
    }
    SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
    e.size = {static_cast<float>(s->w), static_cast<float>(s->h)};
    return e;
}

Vec2 TextureCache::natural_size(const std::string& image) {
    Entry& e = entry(image);
    return e.missing ? Vec2{} : e.size;
}

void TextureCache::refuse(Entry& e, const std::string& why) {
    // Read lazily, so a broken body shows only now; say so once and stop trying.
    e.missing = true;
    e.svg_bytes.clear();
    log::warning("image could not be read: " + e.name + " (" + why + ")");
}

TexturePtr TextureCache::rasterise(Entry& e, int width) {
    std::string why;
    SurfacePtr s = load_svg(e.svg_bytes, width, e.size, why);
    if (!s) {
        refuse(e, why);
        return nullptr;
    }
    // Read back what was just kept, so the raster and its texture are never held at once.
    TexturePtr t;
    if (disk_.store(e.svg_bytes, width, *s)) {
        s.reset();
        t = disk_.load_texture(renderer_, e.svg_bytes, width, svg_height(width, e.size));
    }
    if (!t) {
        if (!s) s = load_svg(e.svg_bytes, width, e.size, why);
        if (s) t = texture_of(renderer_, *s);
    }
    return t;
}

SDL_Texture* TextureCache::svg_raster(Entry& e, int width) {
    auto it = std::find_if(e.rasters.begin(), e.rasters.end(), [&](auto& r) { return r.width == width; });
    if (it != e.rasters.end()) {
        std::rotate(it, it + 1, e.rasters.end());
        return e.rasters.back().texture.get();
    }
    TexturePtr t = disk_.load_texture(renderer_, e.svg_bytes, width, svg_height(width, e.size));
    bool rough = false;
    if (!t && rough_first_ && e.size.x >= 1) {
        // A large picture seen for the first time costs a frame most of its time at full size: it is
        // shown from a raster of half the width until the full one is made, a frame later.
        const double pixels = double{1} * width * width * e.size.y / e.size.x;
        if (pixels > kRoughPixels) {
            std::string why;
            SurfacePtr s = load_svg(e.svg_bytes, width / 2, e.size, why);
            if (!s) {
                // Past its budget at half the size, it would be at full size too.
                refuse(e, why);
                return nullptr;
            }
            t = texture_of(renderer_, *s);
            if (t) {
                rough = true;
                ++rough_count_;
            }
        }
    }
    if (!t) t = rasterise(e, width);
    if (!t) return nullptr;
    if (e.rasters.size() >= kRastersPerImage) {
        if (e.rasters.front().rough) --rough_count_;
        e.rasters.erase(e.rasters.begin());
    }
    e.rasters.push_back({width, std::move(t), rough});
    return e.rasters.back().texture.get();
}

bool TextureCache::sharpen_one() {
    if (rough_count_ == 0) return false;
    for (auto& [name, e] : entries_)
        for (auto& r : e.rasters) {
            if (!r.rough || e.missing) continue;
            r.rough = false;
            --rough_count_;
            if (TexturePtr full = rasterise(e, r.width)) r.texture = std::move(full);
            return true;
        }
    rough_count_ = 0;
    return false;
}

SDL_Texture* TextureCache::get(const std::string& image, float w, float h) {
    Entry& e = entry(image);
    if (e.missing) return nullptr;
    if (!e.svg) return e.texture.get();
    return svg_raster(e, raster_width(e.size, w, h));
}

void TextureCache::put(const std::string& name, SurfacePtr pixels) {
    Entry e;
    e.loaded = true;
    e.size = {static_cast<float>(pixels->w), static_cast<float>(pixels->h)};
    e.texture.reset(SDL_CreateTextureFromSurface(renderer_, pixels.get()));
    if (e.texture) SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
    e.missing = !e.texture;
    entries_[name] = std::move(e);
}

void TextureCache::drop(const std::string& name) {
    entries_.erase(name);
}

SDL_Texture* TextureCache::soft_dot() {
    if (dot_) return dot_.get();
    constexpr int n = 64;
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!s) return nullptr;
    for (int y = 0; y < n; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            // Solid core, smooth fall-off to nothing at the rim.
            float a = std::clamp((1 - d) / 0.6f, 0.0f, 1.0f);
            a = a * a * (3 - 2 * a);
            auto alpha = static_cast<Uint32>(std::lround(a * 255));
            row[x] = (alpha << 24) | 0xFFFFFFu;
        }
    }
    dot_.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
    if (dot_) SDL_SetTextureBlendMode(dot_.get(), SDL_BLENDMODE_BLEND);
    return dot_.get();
}

}  // namespace lk::sdl
