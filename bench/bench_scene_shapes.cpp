// Scene loading against the shape of the text: one flat list of N nodes, and one node written with N
// keys. Each should cost in proportion to its size, so the time per node stays flat as N grows.
#include <benchmark/benchmark.h>

#include <string>

#include "app/register_components.h"
#include "platform/scene/loader.h"

namespace {

std::string flat_list(std::int64_t n) {
    std::string s = R"({"name": "Canvas", "children": [)";
    for (std::int64_t i = 0; i < n; ++i)
        s += (i ? R"(, {"name": "n)" : R"({"name": "n)") + std::to_string(i) + "\"}";
    return s + "]}";
}

// Every key but the first is unknown to a node, so this one reports errors (the first 500) and
// shows what a large object costs to read.
std::string wide_node(std::int64_t n) {
    std::string s = R"({"name": "Canvas")";
    for (std::int64_t i = 0; i < n; ++i)
        s += R"(, "k)" + std::to_string(i) + R"(": 0)";
    return s + "}";
}

void run(benchmark::State& state, const std::string& text, bool loads) {
    lk::register_all_components();
    for (auto _ : state) {
        lk::SceneLoadResult r = lk::load_scene_text(text, "shape.json");
        if (r.ok() != loads) {
            state.SkipWithError(r.errors.empty() ? "no root" : r.errors.front().text().c_str());
            break;
        }
        benchmark::DoNotOptimize(r.root.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_FlatList(benchmark::State& state) {
    run(state, flat_list(state.range(0)), true);
}
BENCHMARK(BM_FlatList)->Arg(100000)->Arg(400000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_WideNode(benchmark::State& state) {
    run(state, wide_node(state.range(0)), false);
}
BENCHMARK(BM_WideNode)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
