#include "platform/render/animator.h"

#include "platform/core/world.h"
#include "platform/render/animation.h"
#include "platform/render/particles.h"

namespace lk {

void Animator::advance(float dt) {
    if (dt <= 0) return;
    world_.for_each_active([dt](Component& c) {
        if (auto* a = dynamic_cast<Animation*>(&c))
            a->advance(dt);
        else if (auto* p = dynamic_cast<ParticleEffect*>(&c))
            p->advance(dt);
    });
}

}  // namespace lk
