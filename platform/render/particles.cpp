/*
 * Simulates particles in two parallel lists: particles_ holds what is drawn, born_ the
 * acceleration and starting size fixed at emission, and index i is the same particle in both.
 * play() resets the cycle and sends out a burst; advance() first ages, moves and compacts the live
 * particles, then emits for the elapsed time. Both add particles through emit(), which enforces
 * the cap.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/log/log.h"

namespace lk {

namespace {

Color lerp_color(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

}  // namespace

void ParticleEffect::reflect(Reflector<ParticleEffect>& r) {
    r.field("image", &ParticleEffect::image);
    r.field("order", &ParticleEffect::order);
    // Bounded, so a slip in a scene file is an error there rather than millions of particles.
    r.field("burst_count", &ParticleEffect::burst_count).range(0, kMaxParticles);
    r.field("rate", &ParticleEffect::rate);
    r.field("duration", &ParticleEffect::duration);
    r.field("looping", &ParticleEffect::looping);
    r.field("start_size", &ParticleEffect::start_size);
    r.field("end_size_factor", &ParticleEffect::end_size_factor);
    r.field("lifetime", &ParticleEffect::lifetime);
    r.field("start_speed", &ParticleEffect::start_speed);
    r.field("direction", &ParticleEffect::direction);
    r.field("spread", &ParticleEffect::spread);
    r.field("gravity", &ParticleEffect::gravity);
    r.field("start_color", &ParticleEffect::start_color);
    r.field("end_color", &ParticleEffect::end_color);
    r.field("play_on_start", &ParticleEffect::play_on_start);
    r.field("max_particles", &ParticleEffect::max_particles).range(0, kMaxParticles);
    r.op("play", &ParticleEffect::play);
    r.op("stop", &ParticleEffect::stop);
    r.op("clear", &ParticleEffect::clear);
}

void ParticleEffect::on_start() {
    if (play_on_start) play();
}

void ParticleEffect::play() {
    if (!has_world()) {
        log::warning("particle effect: play outside a live scene");
        return;
    }
    playing_ = true;
    emitting_ = true;
    cycle_time_ = 0;
    pending_ = 0;
    emit(burst_count);
}

void ParticleEffect::play_at(Vec3 world_position) {
    node().set_position(world_position);
    play();
}

void ParticleEffect::stop() {
    emitting_ = false;
    // Particles still alive keep moving, because advance() ages them before it looks at these
    // flags.
    playing_ = false;
}

void ParticleEffect::clear() {
    particles_.clear();
    born_.clear();
}

void ParticleEffect::emit(int count) {
    // A lifetime of zero or less emits nothing, so advance() can divide by each particle's
    // lifetime.
    if (lifetime <= 0 || !has_world()) return;
    // The difference is negative when max_particles was lowered below the live count.
    int room = std::max(0, max_particles - static_cast<int>(particles_.size()));
    count = std::clamp(count, 0, room);
    if (count == 0) return;
    const Node& n = node();
    const Mat& m = n.world_matrix();
    Vec3 origin = n.position();
    Vec3 scale = n.lossy_scale();
    // Absolute values keep a mirrored node, whose scale is negative, from flipping the sign of
    // sizes and gravity.
    float size_scale = (std::abs(scale.x) + std::abs(scale.y)) / 2;
    // Gravity keeps its world direction (a turned effect still falls down) but follows the scale.
    Vec2 accel = gravity * size_scale;
    // A direction of 90 with a spread of 60 gives angles from 60 to 120 degrees.
    float half = std::clamp(spread, 0.0f, 360.0f) / 2;
    Random& rnd = world().random();
    for (int i = 0; i < count; ++i) {
        float deg = direction + rnd.range(-half, half);
        float rad = deg * std::numbers::pi_v<float> / 180;
        Vec3 v = m.apply_vector({std::cos(rad) * start_speed, std::sin(rad) * start_speed, 0});
        Particle p;
        p.position = origin.xy();
        p.velocity = v.xy();
        p.size = start_size * size_scale;
        p.lifetime = lifetime;
        p.color = start_color;
        particles_.push_back(p);
        born_.push_back({accel, p.size});
    }
}

void ParticleEffect::advance(float dt) {
    if (dt <= 0) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        const Born b = born_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        // Velocity changes before position, so gravity already counts in this step: from rest, an
        // acceleration of -10 over 0.1 s gives a velocity of -1 and a move of -0.1.
        p.velocity = p.velocity + b.accel * dt;
        p.position = p.position + p.velocity * dt;
        float life = p.age / p.lifetime;
        p.size = b.size * lerp(1, end_size_factor, life);
        // Colours come from the current settings, so changing them recolours live particles, while
        // size grows from the value stored at birth.
        p.color = lerp_color(start_color, end_color, life);
        // kept never passes i, so survivors slide down over dead entries in order without
        // overwriting one not yet read.
        particles_[kept] = p;
        born_[kept] = b;
        ++kept;
    }
    particles_.resize(kept);
    born_.resize(kept);

    if (!is_emitting()) {
        if (particles_.empty()) playing_ = false;
        return;
    }
    // Continuous emission over the rest of the cycle; a looping effect bursts again at each new cycle.
    float left = dt;
    // A tiny looping cycle against a long frame would spin; later cycles would only hit the cap anyway.
    for (int wraps = 0; left > 0 && emitting_ && wraps < 1000;) {
        float cycle = std::max(duration, 0.0f);
        // With duration 1, cycle_time_ 0.9 and dt 0.3, a looping effect steps 0.1, wraps and
        // bursts, then steps 0.2 into the new cycle.
        float step = std::min(left, cycle - cycle_time_);
        // The step is negative when duration was cut below cycle_time_ mid-cycle; nothing is owed
        // then and the cycle ends below.
        if (step > 0) {
            pending_ += (std::isfinite(rate) ? std::max(rate, 0.0f) : 0.0f) * step;
            // At rate 25 a step of 0.1 owes 2.5 particles: 2 go out and 0.5 waits. Taking the
            // minimum before the cast keeps a huge debt within int range.
            int whole = static_cast<int>(std::min(pending_, static_cast<float>(std::max(max_particles, 0))));
            // What the cap cut off is dropped, not owed to later frames.
            pending_ = std::min(pending_ - static_cast<float>(whole), 1.0f);
            emit(whole);
            cycle_time_ += step;
            left -= step;
        }
        if (cycle_time_ < cycle) break;
        // A cycle of zero length ends here even when looping, leaving just the burst from play().
        if (!looping || cycle <= 0) {
            emitting_ = false;
            break;
        }
        cycle_time_ = 0;
        ++wraps;
        emit(burst_count);
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace lk
