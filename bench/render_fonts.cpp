// The font cache as labels use it: every label asks for its point size (to
// measure) and its pixel size (to draw), so a popup with a few text sizes
// asks for many font sizes on its first frame.
//   BM_FontSizeCycle     getFont over 12 sizes x 2 styles, again and again
//   BM_FontNewSize       getFont of a size no open font has, the cache warm
// Both with measure:1 also measure a short line with the font, as a label
// does: a font's glyphs are loaded again at each new size.
//   BM_FontFirstUse      the first getFont of the game's font file
//   BM_FontMemoryMix     resident memory after a play-through's mix of sizes
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/render/FontCache.h"

using engine::FontCache;

namespace {

constexpr const char* kFont = "fonts/SourceHanSansCN-Normal.ttf";
// Points to pixels of a 1080 x 2340 screen over the 768 x 1664 design size.
constexpr float kTextScale = 1080.0f / 768.0f;

double residentMegabytes() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// (pixel size, bold) of 12 label sizes: their measuring and drawing sizes.
std::vector<std::pair<int, bool>> labelSizes(std::initializer_list<int> points, bool bold) {
    std::vector<std::pair<int, bool>> sizes;
    for (int p : points) {
        sizes.emplace_back(p, bold);
        sizes.emplace_back(static_cast<int>(std::lround(p * kTextScale)), bold);
    }
    return sizes;
}

TTF_Font* ask(FontCache* fonts, int size, bool bold, bool measure) {
    TTF_Font* font = fonts->getFont(kFont, size, bold);
    if (measure) {
        int w = 0, h = 0;
        TTF_SizeUTF8(font, "第12关", &w, &h);
        benchmark::DoNotOptimize(w);
    }
    return font;
}

void BM_FontSizeCycle(benchmark::State& state) {
    const bool measure = state.range(0) != 0;
    FontCache::destroyInstance();
    FontCache* fonts = FontCache::getInstance();
    std::vector<std::pair<int, bool>> cycle;
    for (bool bold : {false, true})
        for (int size : {20, 24, 26, 28, 30, 32, 34, 36, 40, 44, 48, 56}) cycle.emplace_back(size, bold);
    for (auto& s : cycle) ask(fonts, s.first, s.second, measure);
    for (auto _ : state)
        for (auto& s : cycle) benchmark::DoNotOptimize(ask(fonts, s.first, s.second, measure));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cycle.size()));
    state.counters["open_fonts"] = static_cast<double>(fonts->openFontCount());
}
BENCHMARK(BM_FontSizeCycle)->ArgName("measure")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FontNewSize(benchmark::State& state) {
    const bool measure = state.range(0) != 0;
    FontCache::destroyInstance();
    FontCache* fonts = FontCache::getInstance();
    // Far more sizes than stay open: each one asked is no longer open.
    int size = 10;
    for (int i = 0; i < 40; ++i) ask(fonts, size++, false, measure);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ask(fonts, size, false, measure));
        size = size >= 199 ? 10 : size + 1;
    }
}
BENCHMARK(BM_FontNewSize)->ArgName("measure")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FontFirstUse(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        FontCache::destroyInstance();
        FontCache* fonts = FontCache::getInstance();
        state.ResumeTiming();
        benchmark::DoNotOptimize(fonts->getFont(kFont, 40, false));
    }
}
BENCHMARK(BM_FontFirstUse)->Unit(benchmark::kMillisecond);

void BM_FontMemoryMix(benchmark::State& state) {
    // Label sizes of a play-through, mostly regular and a few bold.
    auto mix = labelSizes({22, 24, 26, 28, 30, 32, 34, 36, 40, 44, 48, 60}, false);
    for (auto& s : labelSizes({28, 34, 40, 48}, true)) mix.push_back(s);
    const SDL_Color ink{0, 0, 0, 255};
    double resident = 0, added = 0, open = 0;
    for (auto _ : state) {
        FontCache::destroyInstance();
        malloc_trim(0);
        const double before = residentMegabytes();
        FontCache* fonts = FontCache::getInstance();
        for (auto& s : mix) {
            TTF_Font* font = fonts->getFont(kFont, s.first, s.second);
            int w = 0, h = 0;
            TTF_SizeUTF8(font, "智趣方舟 第12关 金币", &w, &h);
            SDL_FreeSurface(TTF_RenderUTF8_Blended(font, "智趣方舟 第12关 金币", ink));
        }
        resident = residentMegabytes();
        added = resident - before;
        open = static_cast<double>(fonts->openFontCount());
    }
    state.counters["resident_MB"] = resident;
    state.counters["fonts_MB"] = added;
    state.counters["open_fonts"] = open;
}
BENCHMARK(BM_FontMemoryMix)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
