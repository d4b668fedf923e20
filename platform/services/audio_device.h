#pragma once
// One player per clip: a source id the audio component keeps.
#include <string>

namespace lk {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void play(int source, const std::string& clip, float volume, float pitch, bool loop) = 0;
    virtual void stop(int source) = 0;
    virtual void set_volume(int source, float volume) = 0;
    virtual bool playing(int source) = 0;
    virtual void set_paused(bool paused) = 0;  // the global pause switch
    virtual bool paused() = 0;
};

}  // namespace lk
