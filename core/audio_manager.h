#pragma once
// The sound table: named entries, one audio player each, played and stopped by name.
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/registry.h"

struct Sound {
    std::string name;  // compared exactly, case-sensitive
    std::string clip;  // file path relative to the content folder
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    lk::Ref<lk::AudioSource> source;  // made at creation
};

class AudioManager : public lk::Component {
public:
    std::vector<Sound> sounds;

    static void reflect(lk::Reflector<AudioManager>& r);
    void on_create() override;
    void Play_Sound(const std::string& name);
    void Stop_Sound(const std::string& name);
    // The first entry of that name, or null.
    Sound* find_sound(const std::string& name);
};
