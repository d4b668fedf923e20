/*
 * Plays keyframed clips by writing sampled values into the nodes that the tracks name. play()
 * picks a clip, sorts the keys and applies time 0; each later advance() moves the clock, wraps or
 * ends it, and hands the time to apply(), which samples track by track. The playing clip is kept
 * by name and looked up again at each step, since the clip list is public and may change. Sampling
 * counts on sorted, non-empty key lists: play() does the sorting and apply() skips empty tracks.
 */
#include "platform/render/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"
#include "platform/log/log.h"
#include "platform/render/visuals.h"

namespace lk {

namespace {

bool key_before(const Animation::Key& a, const Animation::Key& b) {
    return a.time < b.time;
}

// Index of the last key at or before t (0 when t precedes every key). Keys are sorted.
std::size_t key_at(const std::vector<Animation::Key>& keys, float t) {
    // upper_bound finds the first key later than t, so among keys sharing a time the last one
    // wins. With keys at 0, 1 and 1, t = 0.5 gives index 0 and t = 1 gives index 2, which lets a
    // track jump. An empty list also gives 0, so callers must rule it out before indexing.
    auto it = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float v, const Animation::Key& k) { return v < k.time; });
    return it == keys.begin() ? 0 : static_cast<std::size_t>(it - keys.begin() - 1);
}

// Interpolation weight between key i and key i + 1 at time t.
float weight(const std::vector<Animation::Key>& keys, std::size_t i, float t) {
    if (i + 1 >= keys.size()) return 0;
    float span = keys[i + 1].time - keys[i].time;
    if (span <= 0) return 1;
    return std::clamp((t - keys[i].time) / span, 0.0f, 1.0f);
}

Vec3 sample_vector(const std::vector<Animation::Key>& keys, float t) {
    std::size_t i = key_at(keys, t);
    // Holds the first key's value before the track begins and the last key's after it ends. In
    // between, keys at 0 and 2 with t = 0.5 blend at weight 0.25.
    if (t <= keys[i].time || i + 1 >= keys.size()) return keys[i].vector;
    return lerp(keys[i].vector, keys[i + 1].vector, weight(keys, i, t));
}

float sample_value(const std::vector<Animation::Key>& keys, float t) {
    std::size_t i = key_at(keys, t);
    if (t <= keys[i].time || i + 1 >= keys.size()) return keys[i].value;
    return lerp(keys[i].value, keys[i + 1].value, weight(keys, i, t));
}

void set_alpha(Node& n, float a) {
    if (auto* s = n.get<Sprite>()) s->set_alpha(a);
    if (auto* i = n.get<Image>()) i->set_alpha(a);
    if (auto* l = n.get<TextLabel>()) l->color.a = a;
}

}  // namespace

float clip_duration(const Animation::Clip& clip) {
    if (clip.length > 0) return clip.length;
    // Starting at 0 makes a clip without keys last 0 seconds. Taking the maximum needs no sorted
    // keys, so clip_length() works before play() has run.
    float last = 0;
    for (auto& tr : clip.tracks)
        for (auto& k : tr.keys)
            last = std::max(last, k.time);
    return last;
}

void Animation::reflect(Reflector<Animation>& r) {
    r.records("clips", &Animation::clips, [](Reflector<Clip>& c) {
        c.field("name", &Clip::name);
        c.field("length", &Clip::length);
        c.field("loop", &Clip::loop);
        c.records("tracks", &Clip::tracks, [](Reflector<Track>& t) {
            t.field("path", &Track::path);
            t.field("property", &Track::property)
                .one_of({"position", "scale", "rotation", "alpha", "active"});
            t.records("keys", &Track::keys, [](Reflector<Key>& k) {
                k.field("time", &Key::time);
                k.field("vector", &Key::vector);
                k.field("value", &Key::value);
                k.field("active", &Key::active);
            });
        });
    });
    r.field("default_clip", &Animation::default_clip);
    r.field("play_automatically", &Animation::play_automatically);
    r.op("play", &Animation::play);
    r.op("stop", &Animation::stop);
}

void Animation::on_start() {
    if (play_automatically && !clips.empty()) play();
}

const Animation::Clip* Animation::find_clip(std::string_view name) const {
    for (auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

const Animation::Clip* Animation::resolve(std::string_view name) const {
    // An empty request falls back to default_clip, then to the first clip. A default_clip that
    // matches no name gives null, not the first clip.
    if (name.empty()) name = default_clip;
    if (name.empty()) return clips.empty() ? nullptr : &clips.front();
    return find_clip(name);
}

void Animation::play(const std::string& name) {
    const Clip* clip = resolve(name);
    if (!clip) {
        log::warning("animation " + node().name() + ": no clip \"" + (name.empty() ? default_clip : name) +
                     "\"");
        return;
    }
    // Keys may come from a scene file in any order.
    for (auto& c : clips)
        for (auto& tr : c.tracks)
            std::stable_sort(tr.keys.begin(), tr.keys.end(), key_before);
    report_bad_tracks(*clip);
    current_ = clip->name;
    time_ = 0;
    playing_ = true;
    apply(*clip, 0);
}

void Animation::stop() {
    playing_ = false;
}

bool Animation::is_playing(std::string_view name) const {
    if (!playing_) return false;
    return name.empty() || name == current_;
}

float Animation::clip_length(std::string_view name) const {
    const Clip* clip = resolve(name);
    if (!clip) {
        log::warning("animation " + node().name() + ": no clip \"" +
                     std::string(name.empty() ? std::string_view(default_clip) : name) + "\"");
        return 0;
    }
    return clip_duration(*clip);
}

void Animation::advance(float dt) {
    if (!playing_ || dt <= 0) return;
    const Clip* clip = find_clip(current_);
    if (!clip) {  // the clip list changed under us
        playing_ = false;
        return;
    }
    float length = clip_duration(*clip);
    time_ += dt;
    // A looping clip keeps the overshoot: length 2, clock 1.9 and a step of 0.3 make 2.2, which
    // wraps to 0.2. Otherwise the clock lands exactly on the length, so the apply() below still
    // writes the end values. A length of 0 ends the clip even when it loops, which keeps a zero
    // divisor out of fmod.
    if (time_ >= length) {
        if (clip->loop && length > 0) {
            time_ = std::fmod(time_, length);
        } else {
            time_ = length;
            playing_ = false;
        }
    }
    apply(*clip, time_);
}

void Animation::apply(const Clip& clip, float t) {
    for (auto& tr : clip.tracks) {
        if (tr.keys.empty()) continue;
        Node* target = node().find(tr.path);
        if (!target) continue;  // reported by play()
        if (tr.property == "position") {
            target->set_local_position(sample_vector(tr.keys, t));
        } else if (tr.property == "scale") {
            target->set_local_scale(sample_vector(tr.keys, t));
        } else if (tr.property == "rotation") {
            target->set_local_rotation(sample_vector(tr.keys, t));
        } else if (tr.property == "alpha") {
            set_alpha(*target, sample_value(tr.keys, t));
        } else if (tr.property == "active") {
            // Steps to the key at or before t, and calls set_active() only when the flag differs.
            bool on = tr.keys[key_at(tr.keys, t)].active;
            if (target->active_self() != on) target->set_active(on);
        }
    }
}

void Animation::report_bad_tracks(const Clip& clip) const {
    // Keep these names in step with the branches in apply() and the one_of list in reflect().
    static constexpr std::string_view kProperties[] = {"position", "scale", "rotation", "alpha", "active"};
    for (auto& tr : clip.tracks) {
        if (!node().find(tr.path))
            log::warning("animation " + node().name() + ": clip \"" + clip.name + "\" has no node \"" +
                         tr.path + "\"");
        if (std::find(std::begin(kProperties), std::end(kProperties), tr.property) == std::end(kProperties))
            log::warning("animation " + node().name() + ": clip \"" + clip.name +
                         "\" has an unknown property \"" + tr.property + "\"");
    }
}

}  // namespace lk
