#pragma once
// Advances every active Animation and ParticleEffect of the live tree, once per frame after the tweens,
// with the frame's scaled time (so a time scale of 0 freezes both).
namespace lk {
class World;
class Animator {
public:
    explicit Animator(World& w) : world_(w) {}
    void advance(float dt);

private:
    World& world_;
};
}  // namespace lk
