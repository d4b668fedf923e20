#pragma once
// Textures by image path, loaded once. SVGs are rasterised only when first drawn, near the size they
// are drawn at, so they stay sharp at any window size and start-up pays only for what it shows; a
// missing image warns once and yields null.
#include <map>
#include <string>
#include <vector>

#include "backends/sdl/raster_cache.h"
#include "backends/sdl/sdl_handles.h"
#include "platform/math/vec.h"

namespace lk::sdl {

class TextureCache {
public:
    // `raster_cache_dir` keeps SVG rasters between runs ("" : none), `shipped_rasters_dir` holds the
    // ones the build made. With `rough_first`, a large SVG not rasterised before is first shown from a
    // raster of half its width; sharpen_one makes the full ones.
    TextureCache(SDL_Renderer* renderer, std::string content_dir, std::string raster_cache_dir = {},
                 bool rough_first = false, std::string shipped_rasters_dir = {});

    // The texture to draw `image` with at about w x h pixels; null when it cannot be loaded.
    SDL_Texture* get(const std::string& image, float w, float h);
    // The image's own size in pixels ((0,0) when unknown).
    Vec2 natural_size(const std::string& image);
    // Registers a texture made at run time (a screen capture) under `name`.
    void put(const std::string& name, SurfacePtr pixels);
    void drop(const std::string& name);
    // Replaces one half-width first raster by its full raster; false when there was none (nothing
    // drawn has changed).
    bool sharpen_one();
    // A white round dot with a soft edge, for particles without an image.
    SDL_Texture* soft_dot();
    // The file an image path names (relative paths are under the content folder).
    std::string resolve(const std::string& image) const;
    // Loads an image file as pixels at its own size (SVG rasterised); null when it cannot.
    SurfacePtr load_surface(const std::string& image, int svg_width = 0);

private:
    struct Entry {
        bool loaded = false, missing = false, svg = false;
        std::string name;
        std::string svg_bytes;
        Vec2 size{};
        TexturePtr texture;  // bitmaps and captures
        // SVG rasters by width, most recently used last.
        struct Raster {
            int width = 0;
            TexturePtr texture;
            bool rough = false;  // made at half the width, for now
        };
        std::vector<Raster> rasters;
    };
    Entry& entry(const std::string& image);
    SDL_Texture* svg_raster(Entry& e, int width);
    TexturePtr rasterise(Entry& e, int width);
    // The picture cannot be drawn: warned about once, never tried again.
    void refuse(Entry& e, const std::string& why);
    static constexpr double kRoughPixels = 256.0 * 1024;

    SDL_Renderer* renderer_;
    std::string content_dir_;
    RasterCache disk_;
    bool rough_first_ = false;
    int rough_count_ = 0;
    std::map<std::string, Entry> entries_;
    TexturePtr dot_;
};

}  // namespace lk::sdl
