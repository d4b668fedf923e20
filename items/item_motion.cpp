/*
 * Passes each animation to the tween engine of the world its node or sprite belongs to, so a node
 * has to be in a world before it comes here. chain joins several moves and scales into one
 * sequence that runs them in list order.
 */
#include "items/item_motion.h"

#include "platform/core/world.h"
#include "platform/render/visuals.h"
#include "platform/tween/tweens.h"

namespace items::motion {

void move_local(lk::Node& n, lk::Vec3 to, float seconds) {
    n.world()->tweens().move(n, to, seconds);
}

void move_local_y(lk::Node& n, float y, float seconds) {
    n.world()->tweens().move_y(n, y, seconds);
}

void scale_local(lk::Node& n, lk::Vec3 to, float seconds) {
    n.world()->tweens().scale(n, to, seconds);
}

void fade(lk::Sprite& s, float to, float seconds) {
    s.world().tweens().fade(s, to, seconds);
}

void finish(lk::Node& n) {
    n.world()->tweens().kill(n, true);
}

lk::Sequence chain(lk::Node& owner, std::vector<Step> steps, bool keep_alive) {
    lk::Tweens& tweens = owner.world()->tweens();
    lk::Sequence seq = tweens.sequence();
    for (const Step& s : steps) {
        // A step without a node is dropped together with its time, so the steps after it begin
        // sooner.
        if (!s.node) continue;
        if (s.kind == Step::Kind::move)
            seq.append(tweens.move(*s.node, s.to, s.seconds));
        else
            seq.append(tweens.scale(*s.node, s.to, s.seconds));
    }
    if (keep_alive) seq.keep_alive();
    return seq;
}

}  // namespace items::motion
