/*
 * Checks engine::stretchBilinear against SDL's own linear stretch, and stretchBilinearPooled
 * against stretchBilinear. Sources are generated in memory as 32-bit surfaces, stretched into
 * fresh outputs and compared channel by channel, with a tolerance of 2 levels against SDL and none
 * between the two engine functions. Further tests cover an output whose rows carry padding and the
 * input both functions must refuse. Surfaces are held by unique_ptr, so an ASSERT that leaves a
 * test early still frees them.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "engine/render/Stretch.h"

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

Surface make(int w, int h, uint32_t format = SDL_PIXELFORMAT_ARGB8888) {
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
}

// The pitch is a row's length in bytes and may exceed w * 4, so the row is found by byte
// arithmetic before the cast to 32-bit pixels. Callers must keep x and y inside the surface.
uint32_t& at(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) +
                                       static_cast<size_t>(y) * s->pitch)[x];
}

Surface noise(int w, int h, uint32_t seed) {
    Surface s = make(w, h);
    // mt19937 gives the same sequence for the same seed on any standard library, so a failing case
    // can be repeated exactly. Alpha is random as well as colour.
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) at(s.get(), x, y) = static_cast<uint32_t>(rng());
    return s;
}

// An opaque warm card with a soft ramp inside a fully transparent green
// border, the kind of picture whose edges show any colour taken from the
// transparent pixels.
Surface card(int w, int h, int border) {
    Surface s = make(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inside = x >= border && y >= border && x < w - border && y < h - border;
            // The ramp is ORed into the green byte. With border 1, pixel (2, 1) gives 194 + 31 =
            // 225, masked to 97 (0x61), hence 0xFFE06110. The border has alpha 0 but full green,
            // so green leaking into the card's edge is easy to measure.
            at(s.get(), x, y) =
                inside ? 0xFFE02010u | static_cast<uint32_t>((x * 97 + y * 31) & 0x7F) << 8 : 0x0000FF00u;
        }
    return s;
}

// Largest difference of any channel of any pixel.
int maxChannelDiff(SDL_Surface* a, SDL_Surface* b) {
    int worst = 0;
    // The loops follow a's size, so b must be at least as large and have the same pixel format.
    // The shift binds tighter than the mask, so one byte is isolated before the signed
    // subtraction.
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(
                    worst, std::abs(int(at(a, x, y) >> shift & 0xFF) - int(at(b, x, y) >> shift & 0xFF)));
    return worst;
}

struct Case {
    const char* name;
    int sw, sh;
    SDL_Rect rect;  // w == 0: the whole source
    int dw, dh;
};

// Every sample position SDL's stretch lands on is matched, with weights that
// may sit one 1/128 step apart where its position falls on a step's edge: a
// channel then moves by at most 255/128 (plus truncation), so 2.
TEST(StretchBilinear, MatchesSdlLinearStretchToTwoLevels) {
    const Case cases[] = {
        {"downscale to 0.64", 153, 160, {}, 98, 103},
        {"downscale to about half", 121, 77, {}, 61, 39},
        {"downscale, tall picture", 115, 205, {}, 74, 131},
        {"upscale by 1.4", 74, 131, {}, 104, 185},
        {"upscale by 3", 20, 15, {}, 60, 45},
        {"upscale, odd", 7, 9, {}, 23, 19},
        {"mixed: wider, shorter", 40, 60, {}, 70, 33},
        {"same size", 33, 17, {}, 33, 17},
        {"sub-rectangle down", 90, 80, {13, 7, 51, 49}, 33, 30},
        {"sub-rectangle up", 90, 80, {40, 50, 17, 11}, 50, 41},
        {"one pixel source", 1, 1, {}, 9, 7},
        {"one column source", 1, 40, {}, 5, 25},
        {"one row source", 40, 1, {}, 25, 5},
        {"one pixel output", 31, 17, {}, 1, 1},
        {"one column output", 31, 17, {}, 1, 30},
        {"one row output", 31, 17, {}, 45, 1},
        {"two to three", 2, 2, {}, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SDL_Rect rect = c.rect.w ? c.rect : SDL_Rect{0, 0, c.sw, c.sh};
        // The card's border is an eighth of the width, 19 pixels for a width of 153, and at least
        // 1. A one-pixel source therefore becomes a single transparent green pixel.
        const Surface sources[] = {noise(c.sw, c.sh, 7u + c.sw), card(c.sw, c.sh, std::max(1, c.sw / 8))};
        for (const Surface& src : sources) {
            Surface ours = make(c.dw, c.dh), sdl = make(c.dw, c.dh);
            SDL_Rect r = rect;
            // Null as the last argument makes SDL fill the whole destination.
            ASSERT_EQ(SDL_SoftStretchLinear(src.get(), &r, sdl.get(), nullptr), 0);
            ASSERT_TRUE(engine::stretchBilinear(src.get(), rect, ours.get()));
            EXPECT_LE(maxChannelDiff(ours.get(), sdl.get()), 2);
        }
    }
}

// Rows of a surface made over a buffer of our own may be wider than the picture.
TEST(StretchBilinear, HonoursPaddedRowsOfTheOutput) {
    Surface src = noise(50, 40, 3);
    // 172 bytes per row: 37 pixels of picture and 6 of padding, so the buffer holds 43 pixels for
    // each of the 29 rows.
    const int pitch = 37 * 4 + 24;
    std::vector<uint32_t> pixels(static_cast<size_t>(pitch / 4) * 29, 0xDEADBEEFu);
    // A surface made this way does not own its pixels. The vector is declared first and so
    // destroyed after the surface that points into it.
    Surface padded(
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), 37, 29, 32, pitch, SDL_PIXELFORMAT_ARGB8888));
    Surface sdl = make(37, 29);
    ASSERT_EQ(SDL_SoftStretchLinear(src.get(), nullptr, sdl.get(), nullptr), 0);
    ASSERT_TRUE(engine::stretchBilinear(src.get(), {0, 0, 50, 40}, padded.get()));
    EXPECT_LE(maxChannelDiff(padded.get(), sdl.get()), 2);
    // Columns 37 to 42 must keep the fill value. Stepping rows by 37 * 4 bytes instead of the
    // pitch would already put row 1 into row 0's padding.
    for (int y = 0; y < 29; ++y)
        for (size_t x = 37; x < static_cast<size_t>(pitch / 4); ++x)
            ASSERT_EQ(pixels[static_cast<size_t>(y) * (pitch / 4) + x], 0xDEADBEEFu) << "padding written";
}

TEST(StretchBilinear, RefusesWhatItCannotStretchAndLeavesTheOutputAlone) {
    Surface argb = noise(20, 20, 1);
    Surface abgr = make(20, 20, SDL_PIXELFORMAT_ABGR8888);
    struct Refusal {
        const char* name;
        SDL_Surface* src;
        SDL_Rect rect;
        bool abgrOutput;
    };
    // The rectangles are judged against a 20 by 20 source: 5 + 16 = 21 is one column too many, and
    // y = -1 is one row too high.
    const Refusal refusals[] = {
        {"source of another format", abgr.get(), {0, 0, 20, 20}, false},
        {"output of another format", argb.get(), {0, 0, 20, 20}, true},
        {"empty rectangle", argb.get(), {0, 0, 0, 20}, false},
        {"rectangle past the right edge", argb.get(), {5, 0, 16, 20}, false},
        {"rectangle above the top", argb.get(), {0, -1, 20, 10}, false},
        {"no source", nullptr, {0, 0, 20, 20}, false},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        Surface out = r.abgrOutput ? make(11, 13, SDL_PIXELFORMAT_ABGR8888) : make(11, 13);
        // The fill comes before both calls, so a write by either one to the middle pixel (5, 6)
        // shows in the last check.
        SDL_FillRect(out.get(), nullptr, 0x12345678u);
        EXPECT_FALSE(engine::stretchBilinear(r.src, r.rect, out.get()));
        EXPECT_FALSE(engine::stretchBilinearPooled(r.src, r.rect, out.get()));
        EXPECT_EQ(at(out.get(), 5, 6), 0x12345678u);
    }
    EXPECT_FALSE(engine::stretchBilinear(argb.get(), {0, 0, 10, 10}, argb.get())) << "onto itself";
}

// Large enough to be shared among the workers; each must write exactly its
// own rows, whoever else is stretching at the same time.
TEST(StretchBilinearPooled, GivesTheSingleThreadResultForLargePictures) {
    const Case cases[] = {
        {"downscale", 620, 650, {}, 400, 419},
        {"upscale of a sub-rectangle", 300, 300, {10, 20, 170, 200}, 371, 433},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface src = noise(c.sw, c.sh, 11);
        const SDL_Rect rect = c.rect.w ? c.rect : SDL_Rect{0, 0, c.sw, c.sh};
        Surface single = make(c.dw, c.dh);
        ASSERT_TRUE(engine::stretchBilinear(src.get(), rect, single.get()));
        // The two callers share the source, which they only read, but each has an output of its
        // own.
        Surface pooled[2] = {make(c.dw, c.dh), make(c.dw, c.dh)};
        bool ok[2] = {false, false};
        std::thread other([&] { ok[1] = engine::stretchBilinearPooled(src.get(), rect, pooled[1].get()); });
        ok[0] = engine::stretchBilinearPooled(src.get(), rect, pooled[0].get());
        // The join must precede the read of ok[1], and also the ASSERTs: leaving the test with a
        // joinable thread would terminate the program.
        other.join();
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(ok[i]);
            EXPECT_EQ(maxChannelDiff(pooled[i].get(), single.get()), 0) << "caller " << i;
        }
    }
}

}  // namespace
