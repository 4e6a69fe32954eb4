/*
 * Draws sprites into offscreen textures and reads the pixels back. Two tests build a disc-shaped
 * mask, one to cut a square picture round by blending, the other to see that an odd pixel size
 * survives the trip without a shift. The third checks how sizes in points become whole pixels and
 * which sizes are refused. Drawing has to sit between a begin and an end call, and the texture is
 * read after the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"
#include "support/EngineHarness.h"
#include "support/Pixels.h"
#include "support/ScratchResources.h"

using engine::BlendFactor;
using engine::BlendFunc;
using engine::Color4B;
using engine::Sprite;

namespace {

class RenderTextureTest : public testsupport::EngineTest {
protected:
    testsupport::ScratchResources res;
};

// The round head picture: an opaque disc as mask, a square picture drawn
// only where the mask is opaque.
TEST_F(RenderTextureTest, HeadPictureIsTransparentOutsideTheMasksDisc) {
    const int n = 200;
    testsupport::writeImage(res.root() + "mask.png", n, n, [&](int x, int y) {
        // Distances are taken from pixel centres, hence the half. At (0, 100) the distance is
        // about 99.5, inside the radius of 100; at (0, 0) it is about 140.7, so the corner is
        // transparent.
        const float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
        return std::sqrt(dx * dx + dy * dy) <= n / 2.0f ? Color4B(255, 255, 255, 255) : Color4B(0, 0, 0, 0);
    });
    // Top half red, bottom half blue: shows that the result is upright.
    testsupport::writeImage(res.root() + "head.png", 100, 100, [](int, int y) {
        return y < 50 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255);
    });

    Sprite* image = Sprite::create("head.png");
    Sprite* mask = Sprite::create("mask.png");
    ASSERT_TRUE(image && mask);
    const engine::Size m = mask->getContentSize();
    // Stretches the picture to the mask's width: 200 pixels against 100 gives a factor of 2.
    image->setScale(m.width / image->getContentSize().width);
    auto* rt = engine::RenderTexture::create(m.width, m.height);
    ASSERT_NE(rt, nullptr);
    mask->setPosition(m.width / 2, m.height / 2);
    image->setPosition(m.width / 2, m.height / 2);
    // One and Zero replace what the target holds, alpha included, so after this draw the target's
    // alpha is the mask itself.
    mask->setBlendFunc(BlendFunc{BlendFactor::One, BlendFactor::Zero});
    // The picture is multiplied by the alpha already in the target and the old colour is dropped:
    // 255 inside the disc keeps it, 0 outside leaves nothing. This works only if the mask is drawn
    // first.
    image->setBlendFunc(BlendFunc{BlendFactor::DstAlpha, BlendFactor::Zero});
    rt->begin();
    rt->drawNode(mask);
    rt->drawNode(image);
    rt->end();
    Sprite* round = Sprite::createWithTexture(rt->getTexture());
    round->setFlippedY(true);
    ASSERT_NE(round, nullptr);

    // Read the result as it shows: flipped back to top-down rows.
    engine::Texture* t = round->getTexture();
    const int w = t->getPixelsWide(), h = t->getPixelsHigh();
    // Pixels are read from the texture, which the sprite's flip does not alter, so the row is
    // mirrored here. With h = 200, the upper sample at y = 50 reads row 149.
    auto shown = [&](int x, int y) { return t->getPixel(x, h - 1 - y); };
    struct Case {
        const char* where;
        int x, y;
        Color4B expected;
    };
    // The corner samples lie one pixel in from both edges, about 139 pixels from the centre and
    // well outside the disc. The middle samples lie inside it, one in each colour.
    const Case cases[] = {
        {"top-left corner", 1, 1, Color4B(0, 0, 0, 0)},
        {"top-right corner", w - 2, 1, Color4B(0, 0, 0, 0)},
        {"bottom-left corner", 1, h - 2, Color4B(0, 0, 0, 0)},
        {"bottom-right corner", w - 2, h - 2, Color4B(0, 0, 0, 0)},
        {"upper middle", w / 2, h / 4, Color4B(255, 0, 0, 255)},
        {"lower middle", w / 2, h * 3 / 4, Color4B(0, 0, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_TRUE(testsupport::near(shown(c.x, c.y), c.expected, 8))
            << int(shown(c.x, c.y).r) << "," << int(shown(c.x, c.y).g) << "," << int(shown(c.x, c.y).b) << ","
            << int(shown(c.x, c.y).a);
    }
}

TEST_F(RenderTextureTest, FractionalPointSizesKeepTheirPixels) {
    struct Case {
        float w, h;
    };
    const Case cases[] = {{91.92f, 91.92f}, {100.0f, 50.0f}, {0.6f, 10.4f}, {33.3f, 66.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        auto* rt = engine::RenderTexture::create(c.w, c.h);
        ASSERT_NE(rt, nullptr);
        // The content size stays exactly as asked, in points; only the pixel size below is rounded
        // to whole numbers.
        EXPECT_EQ(rt->getContentSize(), engine::Size(c.w, c.h));
        rt->beginWithClear(0, 0, 0, 0);
        rt->end();
        ASSERT_NE(rt->getTexture(), nullptr);
        EXPECT_EQ(rt->getTexture()->getPixelsWide(), std::lround(c.w * testsupport::kContentScale));
        EXPECT_EQ(rt->getTexture()->getPixelsHigh(), std::lround(c.h * testsupport::kContentScale));
    }
    EXPECT_EQ(engine::RenderTexture::create(0.2f, 10), nullptr);  // under half a pixel wide
    EXPECT_EQ(engine::RenderTexture::create(-1, 10), nullptr);
}

// A mask whose pixels are not a whole number of points comes back whole and centred.
TEST_F(RenderTextureTest, MaskOfAnOddPixelSizeFillsATextureOfItsOwnSize) {
    const int n = 201;
    testsupport::writeImage(res.root() + "mask.png", n, n, [&](int x, int y) {
        // With 201 pixels the centre falls on the middle of pixel 100. The pixel at (100, 0) is
        // then exactly 100 away, within the radius of 100.5, so the disc touches all four edges.
        const float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
        return std::sqrt(dx * dx + dy * dy) <= n / 2.0f ? Color4B(255, 255, 255, 255) : Color4B(0, 0, 0, 0);
    });
    Sprite* mask = Sprite::create("mask.png");
    ASSERT_NE(mask, nullptr);
    const engine::Size m = mask->getContentSize();
    auto* rt = engine::RenderTexture::create(m.width, m.height);
    ASSERT_NE(rt, nullptr);
    mask->setPosition(m.width / 2, m.height / 2);
    mask->setBlendFunc(BlendFunc{BlendFactor::One, BlendFactor::Zero});
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(mask);
    rt->end();
    engine::Texture* t = rt->getTexture();
    ASSERT_EQ(t->getPixelsWide(), n);
    ASSERT_EQ(t->getPixelsHigh(), n);
    int mismatched = 0;
    // Compares each pixel with the one opposite through the centre, (0, 0) with (200, 200). A disc
    // shifted or cut on one side breaks this symmetry, while a vertical flip does not affect it.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (std::abs(t->getPixel(x, y).a - t->getPixel(n - 1 - x, n - 1 - y).a) > 8) ++mismatched;
    EXPECT_EQ(mismatched, 0);
    EXPECT_EQ(t->getPixel(n / 2, 0).a, 255);  // the disc reaches every edge
    EXPECT_EQ(t->getPixel(0, n / 2).a, 255);
    EXPECT_EQ(t->getPixel(n - 1, n / 2).a, 255);
}

}  // namespace
