#include "platform/render/animator.h"

#include "platform/core/world.h"
#include "platform/render/animation.h"
#include "platform/render/particles.h"

namespace lk {

void Animator::advance(float dt) {
    if (dt <= 0) return;
    // Kept lists: an idle scene with no clips costs nothing here.
    for (auto& r : *world_.active_of<Animation>())
        if (Animation* a = r.get(); a && a->is_active_and_enabled()) a->advance(dt);
    for (auto& r : *world_.active_of<ParticleEffect>())
        if (ParticleEffect* p = r.get(); p && p->is_active_and_enabled()) p->advance(dt);
}

}  // namespace lk
