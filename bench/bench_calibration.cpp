// A fixed workload of the standard library alone: the machine's speed. The benchmark smoke run
// (tools/ci/bench.sh) scales the stored times by it, so a slower machine is not a regression.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

void BM_Calibration(benchmark::State& state) {
    std::vector<std::uint32_t> source(1 << 16);
    std::uint32_t x = 12345;
    for (auto& v : source) {
        x = x * 1664525u + 1013904223u;  // a fixed sequence: every run sorts the same numbers
        v = x;
    }
    for (auto _ : state) {
        std::vector<std::uint32_t> work = source;
        std::sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_Calibration);

}  // namespace
