#pragma once
namespace lk {
class World;
class Physics {
public:
    explicit Physics(World& w) : world_(w) {}
    void step() {}

private:
    World& world_;
};
}  // namespace lk
