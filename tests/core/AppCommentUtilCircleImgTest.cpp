/*
 * Draws head pictures through a round mask with AppCommentUtil::setCircleImg and reads the
 * resulting texture back pixel by pixel. Test images are written to a scratch resource folder, so
 * shape and colour are known exactly; the last test uses the game's own pictures instead. Colours
 * differ between the upper and lower half, which lets a picture that comes out upside down fail.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/AppCommentUtil.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"
#include "support/EngineHarness.h"
#include "support/Pixels.h"
#include "support/ScratchResources.h"

using engine::Color4B;

namespace {

class SetCircleImgTest : public testsupport::EngineTest {
protected:
    // An opaque white disc filling n x n pixels on transparent corners.
    void writeDisc(const std::string& name, int n) {
        testsupport::writeImage(res.root() + name, n, n, [n](int x, int y) {
            // Distances are taken from pixel centres. With n = 200 the corner pixel lies 99.5 from
            // the middle both ways, about 140.7 in all, beyond the radius of 100 and so
            // transparent.
            const float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
            return std::sqrt(dx * dx + dy * dy) <= n / 2.0f ? Color4B(255, 255, 255, 255)
                                                            : Color4B(0, 0, 0, 0);
        });
    }
    testsupport::ScratchResources res;
};

TEST_F(SetCircleImgTest, HeadShowsOnlyInsideTheMasksDiscUpright) {
    writeDisc("mask.png", 200);
    struct Case {
        const char* what;
        int w, h;
    };
    // Upper half red, lower half blue, whatever the picture's shape.
    const Case cases[] = {{"smaller square", 100, 100}, {"larger square", 300, 300}, {"tall", 100, 160}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The size is part of the name, so each case loads its own picture.
        const std::string head =
            std::string("head_") + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png";
        testsupport::writeImage(res.root() + head, c.w, c.h, [&](int, int y) {
            return y < c.h / 2 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255);
        });
        engine::Sprite* round = AppCommentUtil::setCircleImg(head.c_str(), "mask.png");
        ASSERT_NE(round, nullptr);
        // The sprite comes back attached to nothing, so the caller has to add it to a node.
        EXPECT_EQ(round->getParent(), nullptr);
        EXPECT_TRUE(round->isFlippedY());
        const engine::Size mask = engine::Sprite::create("mask.png")->getContentSize();
        EXPECT_FLOAT_EQ(round->getContentSize().width, mask.width);
        EXPECT_FLOAT_EQ(round->getContentSize().height, mask.height);

        engine::Texture* t = round->getTexture();
        ASSERT_NE(t, nullptr);
        // The sample points are scaled from the real pixel size, which need not equal the content
        // size compared above.
        const int w = t->getPixelsWide(), h = t->getPixelsHigh();
        // As shown: the texture's rows are bottom-up, the sprite flips them.
        auto shown = [&](int x, int y) { return t->getPixel(x, h - 1 - y); };
        struct Point {
            const char* where;
            int x, y;
            Color4B expected;
        };
        // The point just outside the disc guards its edge: for w = 200 it is 72 pixels off both
        // ways, 101.8 from the middle against a radius of 100. The two middle points lie an eighth
        // of the height above and below the centre.
        const Point points[] = {
            {"top-left corner", 2, 2, Color4B(0, 0, 0, 0)},
            {"top-right corner", w - 3, 2, Color4B(0, 0, 0, 0)},
            {"bottom-left corner", 2, h - 3, Color4B(0, 0, 0, 0)},
            {"bottom-right corner", w - 3, h - 3, Color4B(0, 0, 0, 0)},
            {"just outside the disc", w / 2 + static_cast<int>(w * 0.36f),
             h / 2 + static_cast<int>(h * 0.36f), Color4B(0, 0, 0, 0)},
            {"upper middle", w / 2, h / 2 - h / 8, Color4B(255, 0, 0, 255)},
            {"lower middle", w / 2, h / 2 + h / 8, Color4B(0, 0, 255, 255)},
        };
        for (const Point& p : points) {
            SCOPED_TRACE(p.where);
            const Color4B got = shown(p.x, p.y);
            // Allows a difference of 8 for blending and scaling.
            EXPECT_TRUE(testsupport::near(got, p.expected, 8))
                << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a);
        }
    }
}

TEST_F(SetCircleImgTest, MissingPictureOrMaskGivesNoSprite) {
    writeDisc("mask.png", 64);
    testsupport::writeSolidImage(res.root() + "head.png", 64, 64, Color4B(0, 255, 0, 255));
    EXPECT_EQ(AppCommentUtil::setCircleImg("absent.png", "mask.png"), nullptr);
    EXPECT_EQ(AppCommentUtil::setCircleImg("head.png", "absent.png"), nullptr);
    EXPECT_EQ(AppCommentUtil::setCircleImg(nullptr, "mask.png"), nullptr);
    // With both files present a sprite does come back, so the nulls above are due to the missing
    // names.
    EXPECT_NE(AppCommentUtil::setCircleImg("head.png", "mask.png"), nullptr);
}

// The game's own head pictures: the default head through its round mask.
TEST_F(SetCircleImgTest, DefaultHeadThroughTheGamesMask) {
    // Points the lookup at the shipped resources in place of the scratch folder.
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(ZQFZ_RES_DIR) + "/");
    engine::Sprite* round = AppCommentUtil::setCircleImg("main_head_samll.png", "main_head_samll_bg.png");
    ASSERT_NE(round, nullptr);
    engine::Texture* t = round->getTexture();
    const int w = t->getPixelsWide(), h = t->getPixelsHigh();
    // Only alpha is compared, as the picture's colours are not fixed here. Corners and centre keep
    // their roles when the rows are flipped, so no conversion is needed.
    EXPECT_EQ(t->getPixel(1, 1).a, 0);
    EXPECT_EQ(t->getPixel(w - 2, h - 2).a, 0);
    EXPECT_EQ(t->getPixel(w / 2, h / 2).a, 255);
}

}  // namespace
