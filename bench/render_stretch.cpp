// Stretching a picture to the pixel size it is drawn at: SDL's linear stretch
// against ours, on one thread and shared among the pool's workers. Sizes are
// the game's large pictures at 2.19 pixels a point drawn at 1.41, and a small
// one drawn over twice its size.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "engine/render/Stretch.h"

namespace {

struct Size {
    int sw, sh, dw, dh;
};
const Size kSizes[] = {{1531, 1600, 985, 1029}, {1152, 2048, 740, 1316}, {480, 360, 1056, 792}};

SDL_Surface* picture(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    std::mt19937 rng(5);
    auto* px = static_cast<uint32_t*>(s->pixels);
    for (int i = 0; i < w * h; ++i) px[i] = static_cast<uint32_t>(rng()) | 0xFF000000u;
    return s;
}

enum Which { Sdl, Ours, OursPooled };

void stretch(benchmark::State& state, Which which) {
    const Size& z = kSizes[state.range(0)];
    SDL_Surface* src = picture(z.sw, z.sh);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, z.dw, z.dh, 32, SDL_PIXELFORMAT_ARGB8888);
    const SDL_Rect rect{0, 0, z.sw, z.sh};
    for (auto _ : state) {
        bool ok = false;
        if (which == Sdl) {
            SDL_Rect r = rect;
            ok = SDL_SoftStretchLinear(src, &r, dst, nullptr) == 0;
        } else if (which == Ours) {
            ok = engine::stretchBilinear(src, rect, dst);
        } else {
            ok = engine::stretchBilinearPooled(src, rect, dst);
        }
        if (!ok) state.SkipWithError("stretch failed");
        benchmark::DoNotOptimize(dst->pixels);
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(z.sw) + "x" + std::to_string(z.sh) + "->" + std::to_string(z.dw) + "x" +
                   std::to_string(z.dh));
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

void BM_StretchSdl(benchmark::State& state) {
    stretch(state, Sdl);
}
void BM_StretchOurs(benchmark::State& state) {
    stretch(state, Ours);
}
void BM_StretchOursPooled(benchmark::State& state) {
    stretch(state, OursPooled);
}

BENCHMARK(BM_StretchSdl)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchOurs)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StretchOursPooled)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
