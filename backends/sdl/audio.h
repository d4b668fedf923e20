#pragma once
// Sound through one SDL audio device and a small mixer of our own: a voice per source id, clips
// loaded on first play and converted once to the device's format. Pitch is played like a tape
// (faster and higher); the global pause holds every voice, new ones too. Without a sound card
// everything carries on silently.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/services/audio_device.h"

namespace lk::sdl {

// A sound file is read only up to this size, and played only if converted for playing it takes at
// most kClipMaxBytes (174 s of stereo at 48 kHz): the shipped longest is a loop of 705 KB, 8 s.
constexpr std::size_t kSoundFileMaxBytes = std::size_t{16} << 20;
constexpr std::uint64_t kClipMaxBytes = std::uint64_t{64} << 20;

// SDL's WAV reader allocates what a chunk's header claims before it reads: each chunk of a RIFF file
// (and the RIFF size) is cut to the bytes the file holds, which is all any reader gets of it.
void cut_chunks_to_file(std::string& wav);

class MixerAudio final : public AudioDevice {
public:
    // `device` false: no device is opened and mix() is pulled by hand (tests).
    explicit MixerAudio(std::string content_dir, bool device = true);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void play(int source, const std::string& clip, float volume, float pitch, bool loop) override;
    void stop(int source) override;
    void set_volume(int source, float volume) override;
    bool playing(int source) override;
    void set_paused(bool paused) override;
    bool paused() override { return paused_; }

    // True once the device is open (opening it on the first call).
    bool available();
    static constexpr int kRate = 44100;
    // Mixes `frames` stereo frames into `out` (overwritten), advancing every voice; the device's
    // callback does this on its thread. Nothing plays while paused.
    void mix(float* out, int frames);

private:
    struct Clip {
        std::vector<float> frames;  // stereo, interleaved, at kRate
    };
    struct Voice {
        std::shared_ptr<const Clip> clip;
        double position = 0;  // in frames
        float step = 1, volume = 1;
        bool loop = false;
    };
    std::shared_ptr<const Clip> clip(const std::string& name);
    float checked_pitch(float pitch);
    static void callback(void* self, Uint8* stream, int bytes);

    std::string content_dir_;
    bool want_device_ = true, tried_ = false;
    bool open_ = false;
    bool paused_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::map<std::string, std::shared_ptr<const Clip>> clips_;
    std::set<std::string> missing_;
    std::map<int, Voice> voices_;  // guarded by the device lock while a device runs
    bool warned_pitch_ = false;
};

}  // namespace lk::sdl
