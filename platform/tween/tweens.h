#pragma once
// Tween engine (placeholder until the full engine lands).
namespace lk {
class World;
class Node;
class Tweens {
public:
    explicit Tweens(World& w) : world_(w) {}
    void advance(float dt) { (void)dt; }
    void clear() {}
    void kill_under(Node& n) { (void)n; }

private:
    World& world_;
};
}  // namespace lk
