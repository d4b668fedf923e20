#pragma once
// A particle effect: burst or continuous emission, start size, lifetime, speed, colour over life.
// The simulation lives in the platform (so tests see it); backends only draw particles().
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
    std::string image;   // empty: a soft round dot
    int order = 0;       // sorting order, as sprites
    // ... emission settings are added by the particle engine

    static void reflect(Reflector<ParticleEffect>& r);
    const std::vector<Particle>& particles() const { return particles_; }

protected:
    std::vector<Particle> particles_;
};

}  // namespace lk
