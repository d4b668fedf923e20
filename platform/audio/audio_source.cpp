/*
 * Drives one voice in the platform's audio service, keyed by a number each component takes when
 * built; without a world, play and stop do nothing. play sends the fields as they stand at that
 * moment.
 */
#include "platform/audio/audio_source.h"

#include "platform/core/world.h"
#include "platform/services/platform.h"

namespace lk {

int AudioSource::next_id() {
    static int n = 0;
    return ++n;
}

void AudioSource::reflect(Reflector<AudioSource>& r) {
    r.field("clip", &AudioSource::clip);
    r.field("volume", &AudioSource::volume);
    r.field("pitch", &AudioSource::pitch);
    r.field("loop", &AudioSource::loop);
    r.field("play_on_start", &AudioSource::play_on_start);
    r.op("play", &AudioSource::play);
    r.op("stop", &AudioSource::stop);
}

void AudioSource::play() {
    if (has_world()) world().platform().audio().play(id_, clip, volume, pitch, loop);
}
void AudioSource::stop() {
    if (has_world()) world().platform().audio().stop(id_);
}
bool AudioSource::is_playing() const {
    return has_world() && world().platform().audio().playing(id_);
}
// Tells the audio service at once, unlike writing the field, which waits for the next play;
// without a world the value is kept for then.
void AudioSource::set_volume(float v) {
    volume = v;
    if (has_world()) world().platform().audio().set_volume(id_, v);
}
void AudioSource::on_start() {
    if (play_on_start) play();
}
void AudioSource::on_destroy() {
    if (has_world() && is_playing()) stop();
}

}  // namespace lk
