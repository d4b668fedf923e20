#pragma once
// Named animation clips on a node: keyframed position, scale, rotation, alpha and active flag of the
// node itself or of nodes below it. Values between keys are linear; the active flag steps.
// The world's Animator advances playing clips with scaled game time.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/math/vec.h"

namespace lk {

class Node;

class Animation : public Component {
public:
    struct Key {
        float time = 0;   // seconds from the clip's start
        Vec3 vector{};    // position, scale, rotation (degrees)
        float value = 0;  // alpha
        bool active = true;
    };
    struct Track {
        std::string path;                   // below the Animation's node; "" is the node itself
        std::string property = "position";  // position | scale | rotation | alpha | active
        std::vector<Key> keys;
    };
    struct Clip {
        std::string name;
        float length = 0;  // seconds; 0 or less: the time of the last key
        bool loop = false;
        std::vector<Track> tracks;
    };

    // Settings (scene fields).
    std::vector<Clip> clips;
    std::string default_clip;         // "" : the first clip
    bool play_automatically = false;  // play the default clip when the component starts

    static void reflect(Reflector<Animation>& r);
    void on_start() override;

    // Starts `name` from its beginning ("" : the default clip), applying its first values at once.
    // An unknown name logs a warning and leaves the current clip playing.
    void play(const std::string& name = "");
    // Holds the values reached so far.
    void stop();
    // "" : whether any clip is playing.
    bool is_playing(std::string_view name = "") const;
    // Length in seconds of `name` ("" : the default clip); 0 and a warning for an unknown name.
    float clip_length(std::string_view name = "") const;
    // The playing clip's name, "" when none plays.
    const std::string& current_clip() const { return playing_ ? current_ : kNone; }
    // Seconds into the playing clip.
    float time() const { return time_; }
    const Clip* find_clip(std::string_view name) const;

    // Called by the Animator with scaled seconds.
    void advance(float dt);

private:
    static inline const std::string kNone;
    const Clip* resolve(std::string_view name) const;
    void apply(const Clip& clip, float t);
    void report_bad_tracks(const Clip& clip) const;

    std::string current_;
    float time_ = 0;
    bool playing_ = false;
};

// Length of a clip: its own, else the time of its last key.
float clip_duration(const Animation::Clip& clip);

}  // namespace lk
