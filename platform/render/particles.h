#pragma once
// A particle effect: burst or continuous emission, start size, lifetime, speed, colour over life.
// The simulation lives in the platform (so tests see it); backends only draw particles().
// Settings are in the node's own units: size, speed and gravity follow the node's world scale and
// rotation at the moment a particle is emitted. Particles then live in world units, so moving the
// node leaves the ones already emitted where they are.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/math/vec.h"

namespace lk {

class ParticleEffect : public Component {
public:
    struct Particle {
        Vec2 position;   // world units
        Vec2 velocity;   // world units per second
        float size = 0;  // world units (diameter)
        float age = 0, lifetime = 1;
        float rotation = 0;  // degrees
        Color color{};
    };

    // Settings (scene fields).
    std::string image;     // empty: a soft round dot
    int order = 0;         // sorting order, as sprites
    int burst_count = 10;  // particles emitted at the start of each cycle
    float rate = 0;        // further particles per second while a cycle runs
    float duration = 1;    // seconds of one emission cycle
    bool looping = false;  // start a new cycle when one ends, until stopped
    float start_size = 0.2f;
    float end_size_factor = 1;  // size at the end of life, as a multiple of the start size
    float lifetime = 1;         // seconds
    float start_speed = 1;
    float direction = 90;  // degrees, counter-clockwise from +x: 90 is up
    float spread = 360;    // degrees: directions are spread evenly around `direction`
    Vec2 gravity{};        // acceleration, units per second squared
    Color start_color{};
    Color end_color{1, 1, 1, 0};
    bool play_on_start = false;
    int max_particles = 1000;                     // live particles never exceed this
    static constexpr int kMaxParticles = 100000;  // the most a scene may ask for

    static void reflect(Reflector<ParticleEffect>& r);
    const std::vector<Particle>& particles() const { return particles_; }

    void on_start() override;

    // Starts emission from the beginning: the burst goes out at once. Particles already alive live on.
    void play();
    // Moves the node to `world_position`, then play().
    void play_at(Vec3 world_position);
    // No more emission; live particles run out their lifetime.
    void stop();
    // Removes every live particle (emission state unchanged).
    void clear();
    void set_start_size(float size) { start_size = size; }
    // Between play() and stop(), or until a finished emission's last particle dies.
    bool is_playing() const { return playing_ && (emitting_ || !particles_.empty()); }
    bool is_emitting() const { return playing_ && emitting_; }

    // Called by the Animator with scaled seconds.
    void advance(float dt);

protected:
    std::vector<Particle> particles_;

private:
    void emit(int count);

    struct Born {  // fixed at emission, one per particle
        Vec2 accel;
        float size = 0;
    };
    std::vector<Born> born_;

    bool playing_ = false;
    bool emitting_ = false;
    float cycle_time_ = 0;
    float pending_ = 0;  // fractional particles owed by `rate`
};

}  // namespace lk
