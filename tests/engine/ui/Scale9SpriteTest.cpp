/*
 * Checks the sizes and default insets of a stretchable sprite, before and after a preferred size
 * is set, using images the test generates itself.
 */
#include <gtest/gtest.h>

#include "engine/base/Director.h"
#include "engine/ui/Scale9Sprite.h"
#include "support/EngineHarness.h"
#include "support/ScratchResources.h"

using engine::Scale9Sprite;
using engine::Size;

namespace {

class Scale9SpriteTest : public testsupport::EngineTest {
protected:
    testsupport::ScratchResources res;
};

TEST_F(Scale9SpriteTest, PreferredSizeSetsTheSizeAndDefaultInsetsAreThirds) {
    res.image("panel.png", 90, 60, engine::Color4B(255, 255, 255, 255));
    Scale9Sprite* s = Scale9Sprite::create("panel.png");
    ASSERT_NE(s, nullptr);
    // Images are made in pixels but sprites report points, so each expected value is divided by
    // this factor.
    const float k = engine::Director::getInstance()->getContentScaleFactor();
    EXPECT_EQ(s->getOriginalSize(), Size(90 / k, 60 / k));
    EXPECT_EQ(s->getContentSize(), s->getOriginalSize());
    // A third of each side: 90 / 3 = 30 for left and right, 60 / 3 = 20 for top and bottom.
    EXPECT_FLOAT_EQ(s->getInsetLeft(), 30 / k);
    EXPECT_FLOAT_EQ(s->getInsetRight(), 30 / k);
    EXPECT_FLOAT_EQ(s->getInsetTop(), 20 / k);
    EXPECT_FLOAT_EQ(s->getInsetBottom(), 20 / k);

    s->setPreferredSize(Size(300, 120));
    EXPECT_EQ(s->getPreferredSize(), Size(300, 120));
    EXPECT_EQ(s->getContentSize(), Size(300, 120));
    // Another image keeps the preferred size.
    res.image("panel2.png", 30, 30, engine::Color4B(255, 0, 0, 255));
    // The new image is 30 x 30, so a sprite that fell back to its image's size would no longer be
    // 300 x 120.
    EXPECT_TRUE(s->setTexture("panel2.png"));
    EXPECT_EQ(s->getContentSize(), Size(300, 120));
    EXPECT_EQ(Scale9Sprite::create("missing.png"), nullptr);
}

}  // namespace
