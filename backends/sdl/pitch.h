#pragma once
// Playing a clip at another pitch the way a tape does: faster and higher (pitch > 1) or slower and
// lower. Samples are resampled with linear interpolation into a new buffer.
#include <cstdint>
#include <vector>

namespace lk::sdl {

enum class SampleFormat { s16, f32 };

// `data` holds interleaved frames of `channels` samples; the result holds about frames / pitch frames.
std::vector<std::uint8_t> change_pitch(const std::uint8_t* data, std::size_t bytes, SampleFormat format,
                                       int channels, float pitch);

}  // namespace lk::sdl
