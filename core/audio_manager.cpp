/*
 * Turns the reflected sound table into audio sources on the component's own node and drives them
 * by name. on_create makes one source per entry and keeps a reference in it; Play_Sound and
 * Stop_Sound find the entry and act through that reference. Until on_create has run the references
 * are empty, and both calls pass over a known name silently.
 */
#include "core/audio_manager.h"

#include <algorithm>

#include "platform/core/node.h"
#include "platform/log/log.h"

void AudioManager::reflect(lk::Reflector<AudioManager>& r) {
    r.records("sounds", &AudioManager::sounds, [](lk::Reflector<Sound>& s) {
        s.field("name", &Sound::name);
        s.field("clip", &Sound::clip);
        s.field("volume", &Sound::volume);
        s.field("pitch", &Sound::pitch);
        s.field("loop", &Sound::loop);
    });
    r.op("Play_Sound", &AudioManager::Play_Sound);
    r.op("Stop_Sound", &AudioManager::Stop_Sound);
}

void AudioManager::on_create() {
    for (auto& s : sounds) {
        auto& src = node().add<lk::AudioSource>();
        src.clip = s.clip;
        // Limits apply to the source only, the table keeps its values: volume 1.5 plays at 1,
        // pitch 0 at 0.1.
        src.volume = std::clamp(s.volume, 0.0f, 1.0f);
        src.pitch = std::clamp(s.pitch, 0.1f, 3.0f);
        src.loop = s.loop;
        s.source = src;
    }
}

// The pointer goes into the vector, so don't keep it across changes to `sounds`.
Sound* AudioManager::find_sound(const std::string& name) {
    for (auto& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

void AudioManager::Play_Sound(const std::string& name) {
    Sound* s = find_sound(name);
    if (!s) {
        lk::log::warning("Sound:" + name + "not found!");
        return;
    }
    if (s->source) s->source->play();
}

void AudioManager::Stop_Sound(const std::string& name) {
    Sound* s = find_sound(name);
    if (!s) {
        lk::log::warning("Sound:" + name + "not found!");
        return;
    }
    if (s->source) s->source->stop();
}
