#include "platform/audio/audio_source.h"
#include "platform/input/button.h"
#include "platform/physics/box_collider.h"
#include "platform/render/animation.h"
#include "platform/render/particles.h"
#include "platform/render/visuals.h"
#include "platform/scene/asset_rules.h"
#include "platform/scene/content_check.h"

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
    // A button calls by name: a name that no code registers would only show as a line at run time.
    r.add_content_rule<Button>("button operations", [](const Button& b, ContentCheck& check) {
        for (std::size_t i = 0; i < b.on_click.size(); ++i) {
            const ButtonAction& a = b.on_click[i];
            std::string at = "on_click/" + std::to_string(i);
            const TypeInfo* info = Registry::instance().find(a.component);
            if (!info) {
                check.error(b, at + "/component", "no component class is called " + a.component);
                continue;
            }
            if (!info->operations.count(a.operation))
                check.error(b, at + "/operation", a.component + " has no operation " + a.operation);
            // The click calls the first component of that class on the target, as a reference picks it.
            if (const Node* n = a.target.get()) {
                bool held = false;
                for (auto& c : n->components())
                    held = held || c->type_name() == a.component;
                if (!held)
                    check.error(
                        b, at + "/target",
                        (n->parent() ? n->path() : std::string("the root")) + " has no " + a.component);
            }
        }
    });
}

}  // namespace lk
