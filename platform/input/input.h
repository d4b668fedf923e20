#pragma once
namespace lk {
class World;
class Input {
public:
    explicit Input(World& w) : world_(w) {}
    void begin_frame() {}

private:
    World& world_;
};
}  // namespace lk
