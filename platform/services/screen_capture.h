#pragma once
// A still of the current frame, delivered on a later frame as a texture name a sprite can show.
#include <functional>
#include <string>

namespace lk {

class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    virtual void capture(std::function<void(const std::string& texture, int width, int height)> done) = 0;
};

}  // namespace lk
