/*
 * Resamples by linear interpolation on a typed copy of the input, then returns raw bytes; unusable
 * arguments give an empty result.
 */
#include "backends/sdl/pitch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lk::sdl {

namespace {

template <class T>
std::vector<std::uint8_t> resample(const std::uint8_t* data, std::size_t bytes, int channels, double pitch) {
    std::size_t ch = static_cast<std::size_t>(channels);
    std::size_t frames = bytes / (sizeof(T) * ch);
    if (frames == 0) return {};
    // Copied, not cast, as the bytes may not be aligned for T; a trailing partial frame is
    // dropped.
    std::vector<T> in(frames * ch);
    std::memcpy(in.data(), data, in.size() * sizeof(T));
    // 5 frames at pitch 2 give 2, read at positions 0 and 2; a very high pitch still gives one.
    auto out_frames =
        static_cast<std::size_t>(std::max(1.0, std::floor(static_cast<double>(frames) / pitch)));
    std::vector<T> out(out_frames * ch);
    for (std::size_t i = 0; i < out_frames; ++i) {
        double pos = static_cast<double>(i) * pitch;
        auto i0 = std::min(static_cast<std::size_t>(pos), frames - 1);
        // At the end both neighbours are the last frame: 4 frames at pitch 0.5 end at position
        // 3.5, which repeats frame 3.
        std::size_t i1 = std::min(i0 + 1, frames - 1);
        double f = pos - static_cast<double>(i0);
        for (std::size_t c = 0; c < ch; ++c) {
            double v = in[i0 * ch + c] * (1 - f) + in[i1 * ch + c] * f;
            // The cast alone would truncate toward zero.
            if constexpr (std::is_integral_v<T>) v = std::round(v);
            out[i * ch + c] = static_cast<T>(v);
        }
    }
    std::vector<std::uint8_t> bytes_out(out.size() * sizeof(T));
    std::memcpy(bytes_out.data(), out.data(), bytes_out.size());
    return bytes_out;
}

}  // namespace

std::vector<std::uint8_t> change_pitch(const std::uint8_t* data, std::size_t bytes, SampleFormat format,
                                       int channels, float pitch) {
    // The negated test refuses NaN too.
    if (!data || channels <= 0 || !(pitch > 0)) return {};
    return format == SampleFormat::s16 ? resample<std::int16_t>(data, bytes, channels, pitch)
                                       : resample<float>(data, bytes, channels, pitch);
}

}  // namespace lk::sdl
