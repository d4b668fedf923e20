// Cost of one frame of the tween engine with many tweens running.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "backends/headless/headless_platform.h"
#include "platform/core/world.h"
#include "platform/render/visuals.h"
#include "platform/tween/tweens.h"

using namespace lk;

namespace {

// A fresh world per benchmark: a root with `count` direct children, each holding one Sprite. The
// benchmarks index children from 0 to count - 1 and rely on that.
struct Scene {
    explicit Scene(int count) {
        world.set_root(std::make_unique<Node>("root"));
        for (int i = 0; i < count; ++i) {
            Node& n = world.root().add_child("n" + std::to_string(i));
            n.add<Sprite>();
        }
    }
    // Members are built in declaration order, so the platform has to stand before the world that
    // is constructed from it; the constructor body runs after both.
    HeadlessPlatform platform;
    World world{platform};
};

// Endless back-and-forth tweens of each kind, so the count stays the same from frame to frame.
void BM_AdvanceTweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene s(count);
    Tweens& tw = s.world.tweens();
    for (int i = 0; i < count; ++i) {
        Node& n = *s.world.root().child(i);
        // Deals the four kinds out evenly: with 1000 nodes, 250 each of move, scale, rotate and
        // fade.
        switch (i % 4) {
            case 0:
                tw.move(n, {1, 2, 0}, 1).ease(Ease::OutQuad).loops(-1, LoopType::yoyo);
                break;
            case 1:
                tw.scale(n, {2, 2, 1}, 0.7f).ease(Ease::OutBack).loops(-1, LoopType::yoyo);
                break;
            case 2:
                tw.rotate(n, {0, 0, 350}, 0.9f).ease(Ease::InOutSine).loops(-1, LoopType::yoyo);
                break;
            default:
                // Fade works on the Sprite, not the node, so this case depends on the one Scene
                // adds.
                tw.fade(*n.get<Sprite>(), 0, 0.5f).ease(Ease::OutBounce).loops(-1, LoopType::yoyo);
                break;
        }
    }
    for (auto _ : state) {
        tw.advance(1.0f / 60);
        // Makes the compiler treat memory as read here, so the tween writes are not optimised
        // away.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AdvanceTweens)->Arg(1000);

// Endless pulse sequences of two steps each.
void BM_AdvanceSequences(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene s(count);
    Tweens& tw = s.world.tweens();
    for (int i = 0; i < count; ++i) {
        Node& n = *s.world.root().child(i);
        tw.sequence()
            .append(tw.scale(n, {1.15f, 1.15f, 1}, 0.5f))
            .append(tw.scale(n, {1, 1, 1}, 0.5f))
            .loops(-1, LoopType::yoyo);
    }
    for (auto _ : state) {
        tw.advance(1.0f / 60);
        benchmark::ClobberMemory();
    }
    // An item is one sequence advanced by one frame: 1000 per iteration, although 2000 scale
    // tweens were built.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AdvanceSequences)->Arg(1000);

}  // namespace
