/*
 * Turns PNG, JPEG or SVG bytes into an RGBA surface or a reason for refusing them. The header is
 * judged first, its format picks the decoder, and the result is measured against the header before
 * it is converted. Streams read the caller's bytes in place, so these must stay alive during the
 * call.
 */
#include "backends/sdl/picture_decoder.h"

#include <SDL.h>

#include <climits>
#include <cmath>

#include "backends/sdl/libraries.h"
#include "platform/render/picture_header.h"

namespace lk::sdl {

namespace {

struct RwCloser {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
using RwPtr = std::unique_ptr<SDL_RWops, RwCloser>;

RwPtr reader(std::string_view bytes) {
    // A null reader stands for bytes SDL cannot take: none at all, or more than an int can count.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
    return RwPtr(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
}

std::string decoder_error(const char* what) {
    const char* why = SDL_GetError();
    return std::string(what) + (why && *why ? std::string(" (") + why + ")" : std::string());
}

}  // namespace

SurfacePtr rasterise_svg(std::string_view bytes, int width, int height) {
    RwPtr rw = reader(bytes);
    if (!rw || width < 1 || height < 1) return nullptr;
    // The stream is only lent to the loader and closes when rw goes out of scope.
    return SurfacePtr(img::load_sized_svg(rw.get(), width, height));
}

DecodedPicture decode_picture(std::string_view bytes, int max_side) {
    DecodedPicture d;
    PictureHeader header = read_picture_header(bytes);
    d.error = picture_refusal(header, max_side);
    // An empty reason means the header was accepted; otherwise no decoder sees the bytes.
    if (!d.error.empty()) return d;
    RwPtr rw = reader(bytes);
    if (!rw) {
        d.error = "not a picture (PNG, JPEG or SVG)";
        return d;
    }
    SurfacePtr s;
    switch (header.format) {
        case PictureFormat::png:
            s.reset(img::load_png(rw.get()));
            break;
        case PictureFormat::jpeg:
            s.reset(img::load_jpg(rw.get()));
            break;
        case PictureFormat::svg:
            // rasterise_svg opens its own stream over the same bytes, so this one is not needed.
            rw.reset();
            // Rounded up so that a fraction keeps its pixel: 10.2 gives 11, and 0.4 gives 1 where
            // 0 would be refused.
            s = rasterise_svg(bytes, static_cast<int>(std::ceil(header.size.x)),
                              static_cast<int>(std::ceil(header.size.y)));
            break;
        case PictureFormat::unknown:
            break;
    }
    if (!s) {
        d.error = decoder_error("could not be decoded");
        return d;
    }
    // The header's box bounds the pixels too: a broken body may not make a picture larger than it said.
    const bool past_header = s->w > static_cast<int>(std::ceil(header.size.x)) ||
                             s->h > static_cast<int>(std::ceil(header.size.y));
    // Only a larger result is refused against the header; a smaller one passes, since an SVG
    // fitted into its box can fall short on one side.
    if (s->w < 1 || s->h < 1 || s->w > max_side || s->h > max_side || past_header) {
        d.error = "decoded to another size than its header gives";
        return d;
    }
    if (s->format->format != SDL_PIXELFORMAT_RGBA32) {
        // The conversion is made before reset frees the old surface, so reading from s here is
        // sound.
        s.reset(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0));
        if (!s) {
            d.error = decoder_error("could not be converted");
            return d;
        }
    }
    d.error.clear();
    d.pixels = std::move(s);
    return d;
}

}  // namespace lk::sdl
