#pragma once
// Image sizes in pixels, so sprites have bounds without a renderer (0,0 when unknown).
#include <cstddef>
#include <functional>
#include <string>

#include "platform/math/vec.h"

namespace lk {

// A picture file in the content folder is read only up to this size: the shipped pictures are at
// most 11 KB, and a full-screen PNG of detailed art a few megabytes.
constexpr std::size_t kPictureFileMaxBytes = std::size_t{16} << 20;

class Images {
public:
    virtual ~Images() = default;
    virtual Vec2 size(const std::string& image) = 0;
    // Decodes downloaded bytes into an image sprites can show under `name`, without holding up the
    // frame, and answers once, on a later frame. Refuses bytes that are not a picture it can read,
    // pictures wider or taller than `max_side` pixels (read from the header, before any decoding) and
    // pictures past its decoding budget (error says which). Builds that cannot decode refuse at once.
    struct Decoded {
        bool ok = false;
        Vec2 size{};
        std::string error;
    };
    virtual void decode(const std::string& name, std::string bytes, int max_side,
                        std::function<void(const Decoded&)> done);
};

}  // namespace lk
