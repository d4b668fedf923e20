#pragma once
// Advances named animation clips and particle effects (placeholder until they land).
namespace lk {
class World;
class Animator {
public:
    explicit Animator(World& w) : world_(w) {}
    void advance(float dt) { (void)dt; }

private:
    World& world_;
};
}  // namespace lk
