// A sound file of the content folder on any bytes: it plays or is refused with a warning, and mixing
// it gives samples within the output's range, looped or not, at any pitch the game allows. The first
// byte picks the pitch and the loop.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/sdl/audio.h"
#include "quiet_log.h"

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("latchkey-fuzz-sound-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = (fuzz::quiet_log(), true);
    (void)quiet;
    if (size == 0) return 0;
    constexpr float kPitches[] = {1, 0.25f, 4, 0.7f};
    const float pitch = kPitches[data[0] & 3];
    const bool loop = data[0] & 4;
    {
        std::ofstream out(folder() / "clip.wav", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    lk::sdl::MixerAudio audio(folder().string(), false);
    audio.play(1, "clip.wav", 1, pitch, loop);
    // Mixed in device-sized pieces: a few of them reach a short clip's end and a loop's turn.
    std::vector<float> out(2 * 1024);
    for (int i = 0; i < 4; ++i) {
        audio.mix(out.data(), 1024);
        for (float s : out)
            if (!(s >= -1 && s <= 1)) std::abort();
    }
    return 0;
}
