/*
 * Finds the texture to draw an image with, asking the page to make it on first use and keeping up
 * to three widths per image. Calls by image path go through one entry, which asks the page for the
 * image's size once and remembers a failure, so later calls neither ask nor warn again. Captures
 * enter by put with their texture already made, and live in the same map.
 */
#include "backends/web/textures.h"

#include <algorithm>

#include "backends/web/js_calls.h"
#include "platform/log/log.h"
#include "platform/render/raster_size.h"

namespace lk::web {

namespace {

constexpr std::size_t kRastersPerImage = 3;

bool is_svg(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".svg";
}

}  // namespace

Textures::~Textures() {
    for (auto& [name, e] : entries_)
        for (auto& r : e.rasters)
            lk_gl_delete(r.second);
    if (dot_) lk_gl_delete(dot_);
}

Textures::Entry& Textures::entry(const std::string& image) {
    Entry& e = entries_[image];
    if (e.loaded) return e;
    e.loaded = true;
    float w = 0, h = 0;
    // A capture name is not looked up on the page: only put can supply it. The missing mark stays
    // until drop or put removes the entry.
    if (image.rfind("@capture/", 0) == 0 || !lk_image_size(image.c_str(), &w, &h) || w <= 0 || h <= 0) {
        e.missing = true;  // never shipped, or a capture that was dropped
        log::warning("image not found: " + image);
        return e;
    }
    e.size = {w, h};
    return e;
}

Vec2 Textures::natural_size(const std::string& image) {
    Entry& e = entry(image);
    return e.missing ? Vec2{} : e.size;
}

int Textures::get(const std::string& image, float w, float h) {
    Entry& e = entry(image);
    if (e.missing) return 0;
    // Width 0 is the key of the single raster kept for a capture or an image that is not SVG; only
    // SVG gets several widths.
    int width = e.capture || !is_svg(image) ? 0 : raster_width(e.size, w, h);
    auto it = std::find_if(e.rasters.begin(), e.rasters.end(), [&](auto& r) { return r.first == width; });
    if (it != e.rasters.end()) {
        // Moves the raster found to the back, so the front is the one unused for longest and the
        // first freed below.
        std::rotate(it, it + 1, e.rasters.end());
        return e.rasters.back().second;
    }
    // Keeps the picture's proportions, rounded and at least 1: a 200 x 100 image at width 301
    // gives 150.5 + 0.5, so 151.
    int height =
        width ? std::max(1, static_cast<int>(e.size.y * static_cast<float>(width) / e.size.x + 0.5f)) : 0;
    int texture = lk_gl_image_texture(image.c_str(), width, height);
    if (!texture) {
        e.missing = true;
        log::warning("image could not be read: " + image);
        return 0;
    }
    if (e.rasters.size() >= kRastersPerImage) {
        lk_gl_delete(e.rasters.front().second);
        e.rasters.erase(e.rasters.begin());
    }
    e.rasters.emplace_back(width, texture);
    return texture;
}

void Textures::put(const std::string& name, int texture, Vec2 size) {
    // Frees the texture held under this name first; overwriting the entry would lose its id
    // without deleting it.
    drop(name);
    Entry e;
    e.loaded = true;
    e.capture = true;
    e.size = size;
    e.rasters.emplace_back(0, texture);
    entries_[name] = std::move(e);
}

void Textures::drop(const std::string& name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) return;
    for (auto& r : it->second.rasters)
        lk_gl_delete(r.second);
    entries_.erase(it);
}

int Textures::soft_dot() {
    if (!dot_) dot_ = lk_gl_soft_dot();
    return dot_;
}

}  // namespace lk::web
