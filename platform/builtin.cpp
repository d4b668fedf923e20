#include "platform/audio/audio_source.h"
#include "platform/input/button.h"
#include "platform/physics/box_collider.h"
#include "platform/render/animation.h"
#include "platform/render/particles.h"
#include "platform/render/visuals.h"
#include "platform/scene/asset_rules.h"

namespace lk {

void register_builtin_components() {
    auto& r = Registry::instance();
    r.add<Sprite>("Sprite");
    r.add<TextLabel>("TextLabel");
    r.add<Image>("Image");
    r.add<BoxCollider>("BoxCollider");
    r.add<AudioSource>("AudioSource");
    r.add<Button>("Button");
    r.add<Animation>("Animation");
    r.add<ParticleEffect>("ParticleEffect");
    register_asset_rules();
}

}  // namespace lk
