#pragma once
// Textures by image path, made by the page (SVG rasterised near the size it is drawn at, so it stays
// sharp at any canvas size) and released when no longer kept. A missing image warns once.
#include <map>
#include <string>
#include <vector>

#include "platform/math/vec.h"

namespace lk::web {

class Textures {
public:
    Textures() = default;
    ~Textures();
    Textures(const Textures&) = delete;
    Textures& operator=(const Textures&) = delete;

    // The texture to draw `image` with at about w x h pixels; 0 when it cannot be had.
    int get(const std::string& image, float w, float h);
    // The image's own size in pixels ((0,0) when unknown).
    Vec2 natural_size(const std::string& image);
    // Registers a texture made at run time (a screen capture) under `name`; the cache owns it.
    void put(const std::string& name, int texture, Vec2 size);
    void drop(const std::string& name);
    int soft_dot();

private:
    struct Entry {
        bool loaded = false, missing = false, capture = false;
        Vec2 size{};
        // Rasters by width, most recently used last (a capture has one, of width 0).
        std::vector<std::pair<int, int>> rasters;
    };
    Entry& entry(const std::string& image);

    std::map<std::string, Entry> entries_;
    int dot_ = 0;
};

}  // namespace lk::web
