#pragma once
// Fetches a picture from an address into an on-screen image: the loading placeholder shows until it
// arrives, the error placeholder when the fetch fails or the bytes are refused (not a picture, too
// large). Nothing is kept between fetches, so every fetch asks the server again.
#include <string>

namespace lk {
class Image;
class World;
}  // namespace lk

namespace image_downloader {

struct Limits {
    std::size_t max_bytes = 2u << 20;
    int max_side = 1024;  // pixels, either way
    double timeout_seconds = 20;
};

void fetch(lk::World& world, const std::string& url, lk::Image& target, const std::string& loading,
           const std::string& error, bool cache = false, Limits limits = {});

}  // namespace image_downloader
