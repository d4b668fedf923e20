// The picture decoder on any bytes: a header read first, then PNG, JPEG or SVG decoded within the size
// the header allows. Never a crash, and never pixels larger than the limit or than the header says.
// The first byte picks the limit.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "backends/sdl/picture_decoder.h"
#include "platform/render/picture_header.h"

// The SVG reader inside the picture library leaks a few bytes on some broken files. The game decodes
// downloaded pictures in a child process that exits, so leaks there are not the game's; this target
// looks for crashes and for pixels past the header's size.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Small limits keep a run fast: rasterising costs by the pixel, and the header checks are the same.
    constexpr int kSides[] = {1, 16, 64, 256};
    int max_side = kSides[data[0] % 4];
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    lk::PictureHeader header = lk::read_picture_header(bytes);
    bool refused = !lk::picture_refusal(header, max_side).empty();
    lk::sdl::DecodedPicture d = lk::sdl::decode_picture(bytes, max_side);
    if (d.pixels) {
        if (refused) std::abort();  // decoded what the header refuses
        if (d.pixels->w < 1 || d.pixels->h < 1 || d.pixels->w > max_side || d.pixels->h > max_side)
            std::abort();
        if (d.pixels->w > static_cast<int>(std::ceil(header.size.x)) ||
            d.pixels->h > static_cast<int>(std::ceil(header.size.y)))
            std::abort();  // larger than its header
    } else if (d.error.empty()) {
        std::abort();  // refused without a reason
    }
    return 0;
}
