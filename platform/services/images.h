#pragma once
// Image sizes in pixels, so sprites have bounds without a renderer (0,0 when unknown).
#include <string>

#include "platform/math/vec.h"

namespace lk {

class Images {
public:
    virtual ~Images() = default;
    virtual Vec2 size(const std::string& image) = 0;
    // Decodes downloaded bytes into an image sprites can show under `name`. Refuses bytes that are not
    // a picture it can read and pictures wider or taller than `max_side` pixels (error says which).
    struct Decoded {
        bool ok = false;
        Vec2 size{};
        std::string error;
    };
    virtual Decoded decode(const std::string& name, const std::string& bytes, int max_side);
};

}  // namespace lk
