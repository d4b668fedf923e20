#pragma once
// Sound through the mixer: one mixer channel per source id, clips loaded once. Without a sound card
// everything carries on silently.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "backends/sdl/sdl_handles.h"
#include "platform/services/platform.h"

namespace lk::sdl {

class MixerAudio final : public AudioDevice {
public:
    explicit MixerAudio(std::string content_dir);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void play(int source, const std::string& clip, float volume, float pitch, bool loop) override;
    void stop(int source) override;
    void set_volume(int source, float volume) override;
    bool playing(int source) override;
    void set_paused(bool paused) override;
    bool paused() override { return paused_; }

    bool available() const { return open_; }

private:
    struct Clip {
        ChunkPtr chunk;
        std::vector<std::uint8_t> samples;  // owned buffer of a resampled chunk
    };
    Mix_Chunk* clip(const std::string& name, float pitch);
    int channel_for(int source);

    std::string content_dir_;
    bool open_ = false;
    bool paused_ = false;
    std::map<std::pair<std::string, int>, Clip> clips_;  // by name and pitch in hundredths
    std::set<std::string> missing_;
    std::map<int, int> channels_;  // source id -> mixer channel
    int channel_count_ = 0;
    bool warned_pitch_ = false;
};

}  // namespace lk::sdl
