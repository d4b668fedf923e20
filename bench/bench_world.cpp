// Frame cost of a scene of a size a room-escape game has (a few thousand nodes), and the pointer query.
#include <benchmark/benchmark.h>

#include "backends/headless/headless_platform.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/render/visuals.h"

namespace {

class Spinner : public lk::Component {
public:
    static void reflect(lk::Reflector<Spinner>&) {}
    void on_tick(float dt) override {
        auto r = node().local_rotation();
        node().set_local_rotation({r.x, r.y, r.z + dt});
    }
};

std::unique_ptr<lk::Node> make_scene(int rooms, int per_room, bool spinners = true) {
    auto root = std::make_unique<lk::Node>("root");
    root->set_local_scale({0.01f, 0.01f, 1});
    for (int r = 0; r < rooms; ++r) {
        auto& room = root->add_child("Bg" + std::to_string(r + 1));
        room.set_active(r == 0);
        for (int i = 0; i < per_room; ++i) {
            auto& n = room.add_child("obj" + std::to_string(i));
            n.set_local_position(
                {static_cast<float>(i % 40) * 40 - 800, static_cast<float>(i / 40) * 40 - 360, 0});
            n.add<lk::Sprite>().order = i % 7;
            n.add<lk::BoxCollider>().set_size({30, 30});
            if (spinners && i % 10 == 0) n.add<Spinner>();
        }
    }
    return root;
}

void BM_Frame(benchmark::State& state) {
    lk::HeadlessPlatform platform;
    lk::World world(platform);
    world.set_root(make_scene(10, static_cast<int>(state.range(0))));
    for (auto _ : state)
        world.frame(1.0f / 60);
    state.SetLabel(std::to_string(state.range(0)) + " active nodes of " +
                   std::to_string(state.range(0) * 10));
}
BENCHMARK(BM_Frame)->Arg(100)->Arg(400);

// Nothing changes: what an idle node costs a frame (the figure to keep in tens of nanoseconds).
void BM_FrameIdle(benchmark::State& state) {
    lk::HeadlessPlatform platform;
    lk::World world(platform);
    world.set_root(make_scene(10, static_cast<int>(state.range(0)), false));
    world.frame(1.0f / 60);
    for (auto _ : state)
        world.frame(1.0f / 60);
    state.counters["per_node"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameIdle)->Arg(400)->Arg(4000);

void BM_ColliderAt(benchmark::State& state) {
    lk::HeadlessPlatform platform;
    lk::World world(platform);
    world.set_root(make_scene(10, static_cast<int>(state.range(0))));
    world.frame(1.0f / 60);
    float x = 0;
    for (auto _ : state) {
        x = x > 7 ? -7 : x + 0.37f;
        benchmark::DoNotOptimize(world.physics().collider_at({x, 0.5f}));
    }
}
BENCHMARK(BM_ColliderAt)->Arg(100)->Arg(400);

// Something moved before each query: the grid is made again every time (the worst case).
void BM_ColliderAtAfterAMove(benchmark::State& state) {
    lk::HeadlessPlatform platform;
    lk::World world(platform);
    world.set_root(make_scene(10, static_cast<int>(state.range(0))));
    world.frame(1.0f / 60);
    lk::Node& mover = *world.root().child(0)->child(0);
    float x = 0;
    for (auto _ : state) {
        x = x > 7 ? -7 : x + 0.37f;
        mover.set_local_position({x * 100, 0, 0});
        benchmark::DoNotOptimize(world.physics().collider_at({x, 0.5f}));
    }
}
BENCHMARK(BM_ColliderAtAfterAMove)->Arg(100)->Arg(400);

// A field of boxes, one node each, in rows of 300; every tenth a trigger. `movers` of them (the first
// ones) turn a little each frame.
std::unique_ptr<lk::Node> make_colliders(int count, int movers) {
    auto root = std::make_unique<lk::Node>("root");
    for (int i = 0; i < count; ++i) {
        auto& n = root->add_child("box" + std::to_string(i));
        n.set_local_position({static_cast<float>(i % 300), static_cast<float>(i / 300), 0});
        auto& box = n.add<lk::BoxCollider>();
        box.set_size({0.8f, 0.8f});
        box.set_trigger(i % 10 == 0);
        if (i < movers) n.add<Spinner>();
    }
    return root;
}

// Many colliders and nothing moving: an idle frame should cost the same for 100 boxes as for 100k.
void BM_FrameIdleColliders(benchmark::State& state) {
    lk::HeadlessPlatform platform;
    lk::World world(platform);
    world.set_root(make_colliders(static_cast<int>(state.range(0)), 0));
    world.frame(1.0f / 60);
    for (auto _ : state)
        world.frame(1.0f / 60);
}
BENCHMARK(BM_FrameIdleColliders)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMicrosecond);

// The same with one box turning: the others, which did not move, should not be looked at again.
void BM_FrameOneMovingCollider(benchmark::State& state) {
    lk::HeadlessPlatform platform;
    lk::World world(platform);
    world.set_root(make_colliders(static_cast<int>(state.range(0)), 1));
    world.frame(1.0f / 60);
    for (auto _ : state)
        world.frame(1.0f / 60);
}
BENCHMARK(BM_FrameOneMovingCollider)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMicrosecond);

}  // namespace
