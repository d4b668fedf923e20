#pragma once
// One player for one clip: volume, pitch, loop; play restarts it when it is already playing.
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace lk {

class AudioSource : public Component {
public:
    std::string clip;  // file path relative to the content folder
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool play_on_start = false;

    static void reflect(Reflector<AudioSource>& r);
    void play();
    void stop();
    bool is_playing() const;
    void set_volume(float v);
    int source_id() const { return id_; }

    void on_start() override;
    void on_destroy() override;

private:
    int id_ = next_id();
    static int next_id();
};

}  // namespace lk
