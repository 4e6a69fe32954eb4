#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/render/FontCache.h"
#include "support/ScratchResources.h"

using engine::FontCache;

namespace {

constexpr const char* kFont = "fonts/SourceHanSansCN-Normal.ttf";
constexpr const char* kLine = "智趣方舟 第12关 AVWay";

// What a label reads from a font: its metrics and one line drawn.
struct Sample {
    int width = 0, height = 0, fontHeight = 0, ascent = 0, descent = 0, lineSkip = 0;
    int pixelsWide = 0, pixelsHigh = 0;
    std::vector<uint32_t> pixels;
};

Sample sample(TTF_Font* font) {
    Sample s;
    TTF_SizeUTF8(font, kLine, &s.width, &s.height);
    s.fontHeight = TTF_FontHeight(font);
    s.ascent = TTF_FontAscent(font);
    s.descent = TTF_FontDescent(font);
    s.lineSkip = TTF_FontLineSkip(font);
    SDL_Surface* line = TTF_RenderUTF8_Blended(font, kLine, SDL_Color{20, 40, 60, 255});
    if (!line) return s;
    s.pixelsWide = line->w;
    s.pixelsHigh = line->h;
    s.pixels.resize(static_cast<size_t>(line->w) * line->h);
    for (int y = 0; y < line->h; ++y)
        std::memcpy(&s.pixels[static_cast<size_t>(y) * line->w],
                    static_cast<const uint8_t*>(line->pixels) + static_cast<size_t>(y) * line->pitch,
                    static_cast<size_t>(line->w) * 4);
    SDL_FreeSurface(line);
    return s;
}

void expectSame(const Sample& got, const Sample& want) {
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.fontHeight, want.fontHeight);
    EXPECT_EQ(got.ascent, want.ascent);
    EXPECT_EQ(got.descent, want.descent);
    EXPECT_EQ(got.lineSkip, want.lineSkip);
    EXPECT_EQ(got.pixelsWide, want.pixelsWide);
    EXPECT_EQ(got.pixelsHigh, want.pixelsHigh);
    EXPECT_TRUE(got.pixels == want.pixels) << "the drawn line differs";
}

class FontCacheTest : public ::testing::Test {
protected:
    void SetUp() override { FontCache::destroyInstance(); }
    void TearDown() override { FontCache::destroyInstance(); }
};

TEST_F(FontCacheTest, ResizedFontsMeasureAndDrawLikeFontsOpenedAtTheirSize) {
    using Ask = std::pair<int, bool>;  // pixel size, bold
    // Both styles in turn, more sizes of each than a pool keeps, back to
    // sizes that were given up, and one size asked twice in a row.
    const Ask asks[] = {{20, false}, {40, true},  {28, false}, {56, false}, {20, true},  {34, false},
                        {72, false}, {48, true},  {13, true},  {28, false}, {20, false}, {34, true},
                        {40, true},  {56, false}, {56, false}, {20, true},  {97, false}, {20, false}};
    std::map<Ask, Sample> fresh;
    for (const Ask& a : asks) {
        if (fresh.count(a)) continue;
        // An empty cache opens a font for its first ask.
        FontCache::destroyInstance();
        TTF_Font* font = FontCache::getInstance()->getFont(kFont, a.first, a.second);
        ASSERT_NE(font, nullptr);
        fresh[a] = sample(font);
    }
    std::set<int> sizes[2];
    for (const Ask& a : asks) sizes[a.second].insert(a.first);
    ASSERT_GT(sizes[0].size(), FontCache::kFontsPerStyle);
    ASSERT_GT(sizes[1].size(), FontCache::kFontsPerStyle);

    FontCache::destroyInstance();
    FontCache* fonts = FontCache::getInstance();
    for (const Ask& a : asks) {
        SCOPED_TRACE(testing::Message() << a.first << (a.second ? " px bold" : " px"));
        TTF_Font* font = fonts->getFont(kFont, a.first, a.second);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(TTF_GetFontStyle(font), a.second ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        expectSame(sample(font), fresh[a]);
        EXPECT_LE(fonts->openFontCount(), 2 * FontCache::kFontsPerStyle);
    }
}

TEST_F(FontCacheTest, ANewSizeTakesTheLeastRecentlyUsedFontOfItsStyle) {
    FontCache* fonts = FontCache::getInstance();
    const int k = static_cast<int>(FontCache::kFontsPerStyle);
    std::vector<TTF_Font*> pooled;
    for (int i = 0; i < k; ++i) pooled.push_back(fonts->getFont(kFont, 20 + 4 * i, false));
    EXPECT_EQ(std::set<TTF_Font*>(pooled.begin(), pooled.end()).size(), pooled.size());
    EXPECT_EQ(fonts->openFontCount(), FontCache::kFontsPerStyle);

    // The first size asked again is the most recent now: the second is the
    // oldest and is the one re-sized.
    EXPECT_EQ(fonts->getFont(kFont, 20, false), pooled[0]);
    EXPECT_EQ(fonts->getFont(kFont, 99, false), pooled[1]);
    EXPECT_EQ(fonts->openFontCount(), FontCache::kFontsPerStyle);
    EXPECT_EQ(fonts->getFont(kFont, 20, false), pooled[0]);
    for (int i = 2; i < k; ++i) EXPECT_EQ(fonts->getFont(kFont, 20 + 4 * i, false), pooled[i]) << i;

    // Bold has fonts of its own and leaves the regular ones as they are.
    TTF_Font* bold = fonts->getFont(kFont, 20, true);
    EXPECT_EQ(std::count(pooled.begin(), pooled.end(), bold), 0);
    EXPECT_EQ(fonts->openFontCount(), FontCache::kFontsPerStyle + 1);
    EXPECT_EQ(fonts->getFont(kFont, 20, false), pooled[0]);

    // A font file that is not there falls back to the same face, so it
    // shares that face's fonts.
    EXPECT_EQ(fonts->getFont("fonts/NotAmongTheResources.ttf", 20, false), pooled[0]);
    EXPECT_EQ(fonts->openFontCount(), FontCache::kFontsPerStyle + 1);
}

TEST_F(FontCacheTest, AFaceNotFoundOrNotAFontGivesNoFontAndOpensNothing) {
    testsupport::ScratchResources resources;
    std::ofstream(resources.root() + "Broken.ttf") << "not a font";
    FontCache* fonts = FontCache::getInstance();
    EXPECT_EQ(fonts->getFont("Broken.ttf", 20, false), nullptr);
    EXPECT_EQ(fonts->getFont("Broken.ttf", 24, false), nullptr);
    EXPECT_EQ(fonts->openFontCount(), 0u);

    fonts->setDefaultFace("/nonexistent/NoSuchCollection.ttc", "Noto Sans CJK SC");
    EXPECT_EQ(fonts->getFont("fonts/NotAmongTheResources.ttf", 20, false), nullptr);
    fonts->addFallback("fonts/Mapped.ttf", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                       "No Such Family");
    EXPECT_EQ(fonts->getFont("fonts/Mapped.ttf", 20, true), nullptr);
    EXPECT_EQ(fonts->openFontCount(), 0u);
    // The mapped game font still finds its face.
    EXPECT_NE(fonts->getFont(kFont, 20, false), nullptr);
}

}  // namespace
