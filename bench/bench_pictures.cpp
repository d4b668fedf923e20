// What decoding a downloaded picture costs, against the budget it is decoded within (2 s, 256 MiB):
// icons of the sizes the more-games panel shows decoded in process, the same through a child process
// as the game decodes them (fork, decode, pipe, copy into a surface), and the refusal of a picture whose
// header is past the limit, which decodes nothing.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "backends/sdl/libraries.h"
#include "backends/sdl/picture_decoder.h"
#include "backends/sdl/picture_jobs.h"
#include "platform/render/picture_header.h"

namespace {

// A PNG of side x side with a pattern that does not compress to nothing, as a real icon's would not.
std::string png(int side) {
    lk::sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32));
    std::uint32_t seed = 12345;
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < side; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = 0xFF000000u | ((static_cast<std::uint32_t>(x * 255 / side)) << 16) | (seed >> 24);
        }
    }
    std::string path = "/tmp/latchkey_bench_icon_" + std::to_string(side) + ".png";
    lk::sdl::img::save_png(s.get(), SDL_RWFromFile(path.c_str(), "wb"), 1);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// An icon drawn as icons are: a hundred shapes, curves among them, a gradient, strokes.
std::string svg_icon(int side) {
    std::string s =
        "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(side) + "' height='" +
        std::to_string(side) +
        "' viewBox='0 0 100 100'><defs><linearGradient id='g' x1='0%' y1='0%' x2='100%' y2='100%'>"
        "<stop offset='0' stop-color='#f80'/><stop offset='1' stop-color='#08f'/></linearGradient>"
        "</defs><rect width='100' height='100' rx='18' fill='url(#g)'/>";
    for (int i = 0; i < 100; ++i) {
        int x = (i * 37) % 90, y = (i * 53) % 90;
        s += "<path d='M" + std::to_string(x) + " " + std::to_string(y) +
             " c3 -4 8 -4 10 0 s-2 8 -5 9 z' fill='#" + (i % 2 ? std::string("fff") : std::string("333")) +
             "' stroke='#000' stroke-width='0.5'/>";
    }
    return s + "</svg>";
}

void BM_DecodePng(benchmark::State& state) {
    std::string bytes = png(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(lk::sdl::decode_picture(bytes, 1024).pixels);
}
BENCHMARK(BM_DecodePng)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_DecodeSvgIcon(benchmark::State& state) {
    std::string bytes = svg_icon(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(lk::sdl::decode_picture(bytes, 1024).pixels);
}
BENCHMARK(BM_DecodeSvgIcon)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

// The parent waits as a frame loop would not (it polls without pause), so its time is the whole trip.
void BM_DecodeInAChildProcess(benchmark::State& state) {
    std::string bytes = png(static_cast<int>(state.range(0)));
    lk::sdl::PictureJobs jobs;
    for (auto _ : state) {
        bool done = false;
        jobs.submit(bytes, {}, [&](lk::sdl::DecodedPicture d) {
            done = true;
            if (!d.pixels) state.SkipWithError(d.error.c_str());
        });
        while (!done)
            jobs.poll();
    }
}
BENCHMARK(BM_DecodeInAChildProcess)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

// A content SVG drawn at a size past what is rasterised on the game's thread: the hundred-shape icon
// at 1024 x 1024, on this thread (arg 0) and through a child process as the game now draws it (arg 1).
// The difference is what the time budget costs a picture drawn for the first time.
void BM_RasteriseContentSvg(benchmark::State& state) {
    std::string bytes = svg_icon(1024);
    lk::sdl::img::open();
    for (auto _ : state) {
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(lk::sdl::rasterise_svg(bytes, 1024, 1024));
        } else {
            lk::sdl::PictureBudget budget;
            budget.max_side = 4096;
            lk::sdl::DecodedPicture d = lk::sdl::PictureJobs::rasterise_now(bytes, 1024, 1024, budget);
            if (!d.pixels) state.SkipWithError(d.error.c_str());
        }
    }
}
BENCHMARK(BM_RasteriseContentSvg)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RefusedFromItsHeader(benchmark::State& state) {
    std::string bytes = png(8);
    bytes.replace(16, 8, std::string("\0\0\x75\x30\0\0\x75\x30", 8));  // 30000 x 30000
    for (auto _ : state)
        benchmark::DoNotOptimize(lk::sdl::decode_picture(bytes, 1024).error);
}
BENCHMARK(BM_RefusedFromItsHeader);

}  // namespace
