/*
 * Checks the guide overlay, which dims the screen except for a rectangular hole and shows a hand
 * pointing at it. A touch in the hole removes the overlay and goes on to the button beneath; a
 * touch elsewhere is swallowed. The fixture prepares a screen with a target button under the hole
 * and a second button away from it, and the tests look at drawn pixels, tap counts and the hand's
 * pictures over time.
 */
#include <gtest/gtest.h>

#include "engine/scene/LayerColor.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Scale9Sprite.h"
#include "support/Pixels.h"
#include "support/Snapshot.h"
#include "ui/common/PopupTestEnv.h"
#include "ui/common/PubGuideLayer.h"

using popuptest::PopupTest;

namespace {

class PubGuideLayerTest : public PopupTest {
protected:
    // The screen: a white background, the button to tap and one elsewhere.
    void SetUp() override {
        // The order matters: the base sets up the engine, and showScreen creates the layer that
        // the following lines add to.
        PopupTest::SetUp();
        showScreen();
        // White behind everything gives the pixel checks a known colour to start from.
        screen->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255)), -1);
        target = addScreenButton(300, 700, targetTaps);
        addScreenButton(300, 1100, otherTaps);
        // The hole lies inside the target, so its border is on the button too.
        const engine::Rect box = target->getBoundingBox();
        // Leaves 10 units of button on every side. A button 200 by 80 centred at (300, 700) starts
        // at (200, 660), so its hole starts at (210, 670) and measures 180 by 60.
        hole =
            engine::Rect(box.getMinX() + 10, box.getMinY() + 10, box.size.width - 20, box.size.height - 20);
    }

    // Reads hole when called, so a test that wants another hole must assign it first. The guide is
    // reference counted: autorelease gives up the reference from new, and the screen's addChild
    // keeps the guide alive, so nothing deletes it here.
    PubGuideLayer* showGuide() {
        auto* guide = new PubGuideLayer();
        EXPECT_TRUE(guide->init());
        guide->autorelease();
        guide->drawRect(hole);
        screen->addChild(guide, 3, 8);
        testsupport::frame();
        return guide;
    }
    // Relies on tag 8, which showGuide assigns.
    bool guideShown() const { return screen->getChildByTag(8) != nullptr; }

    engine::MenuItemImage* target = nullptr;
    engine::Rect hole;
    int targetTaps = 0;
    int otherTaps = 0;
};

TEST_F(PubGuideLayerTest, DimsEverythingButTheHole) {
    PubGuideLayer* guide = showGuide();
    testsupport::snapshot("guide");
    EXPECT_EQ(guide->getHoleRect(), hole);
    engine::ClippingNode* clipper = guide->getClipper();
    ASSERT_NE(clipper, nullptr);
    // Inverted clipping draws the dimming outside the stencil, so the stencil rectangle is the
    // hole itself.
    EXPECT_TRUE(clipper->isInverted());
    EXPECT_FLOAT_EQ(clipper->getAlphaThreshold(), 1.0f);
    EXPECT_EQ(clipper->getLocalZOrder(), 1);
    ASSERT_EQ(clipper->getStencilWorldRects().size(), 1u);
    EXPECT_EQ(clipper->getStencilWorldRects()[0], hole);

    testsupport::PixelImage shown = testsupport::PixelImage::renderRunningScene();
    ASSERT_FALSE(shown.empty());
    // 255 * (1 - 50 / 255) = 205 in each channel.
    const engine::Color4B dimmed(205, 205, 205, 255);  // white under black at 50 of 255
    struct Case {
        const char* where;
        float x, y;
        engine::Color4B colour;
    };
    // The target button's picture shows through the hole, undimmed.
    const engine::Color4B buttonPixel = shown.atPoint(hole.getMidX(), hole.getMidY());
    // Each point must lie on bare white. The one left of the hole is 40 units away, which is 30
    // beyond the button's edge.
    const Case cases[] = {
        {"top of the screen", 20, visible().height - 20, dimmed},
        {"left of the hole", hole.getMinX() - 40, hole.getMidY(), dimmed},
        {"below the hand", 700, 100, dimmed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_TRUE(testsupport::near(shown.atPoint(c.x, c.y), c.colour, 4));
    }
    // The hole's middle is drawn without the dimming.
    guide->getClipper()->setVisible(false);
    // The first pixel was taken with the dimming drawn. Had it covered the hole, hiding it would
    // brighten a light pixel by up to 50, far more than the tolerance of 2.
    EXPECT_TRUE(testsupport::near(
        testsupport::PixelImage::renderRunningScene().atPoint(hole.getMidX(), hole.getMidY()), buttonPixel,
        2));
}

TEST_F(PubGuideLayerTest, TapInTheHoleRemovesTheOverlayAndReachesTheButtonBeneath) {
    struct Case {
        const char* where;
        float x, y;
    };
    // The border belongs to the hole, on its edges and at a corner. Because of the inset these
    // points are also on the button, so the tap count can be checked for each.
    const Case cases[] = {
        {"middle", hole.getMidX(), hole.getMidY()},
        {"left border", hole.getMinX(), hole.getMidY()},
        {"top border", hole.getMidX(), hole.getMaxY()},
        {"lower-right corner", hole.getMaxX(), hole.getMinY()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        targetTaps = 0;
        // The tap of the previous case removed the overlay, so each case needs a new one.
        showGuide();
        ASSERT_TRUE(guideShown());
        testsupport::tap(c.x, c.y);
        EXPECT_FALSE(guideShown());
        EXPECT_EQ(targetTaps, 1);
    }
}

TEST_F(PubGuideLayerTest, TouchesOutsideTheHoleAreSwallowedAndTheOverlayStays) {
    showGuide();
    // The first point is on the other button. The next two miss the hole by one unit but are still
    // on the target, so a tap count of zero shows that the overlay stopped them.
    for (const engine::Vec2& p : {engine::Vec2(300, 1100), engine::Vec2(hole.getMinX() - 1, hole.getMidY()),
                                  engine::Vec2(hole.getMidX(), hole.getMaxY() + 1)}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        testsupport::tap(p.x, p.y);
        EXPECT_TRUE(guideShown());
    }
    EXPECT_EQ(otherTaps, 0);
    EXPECT_EQ(targetTaps, 0);

    testsupport::tap(hole.getMidX(), hole.getMidY());
    EXPECT_FALSE(guideShown());
    EXPECT_EQ(targetTaps, 1);
    // The same point that was swallowed before now works, so it was the overlay that blocked it.
    testsupport::tap(300, 1100);
    EXPECT_EQ(otherTaps, 1);
}

// Control buttons fire when the touch goes down: the overlay lets that very touch through.
TEST_F(PubGuideLayerTest, ButtonThatFiresOnTouchDownGetsTheTouchToo) {
    int pressed = 0;
    auto* button = engine::ControlButton::create(engine::Scale9Sprite::create("popwin_ok_btn.png"));
    ASSERT_NE(button, nullptr);
    button->setPosition(500, 400);
    button->addTargetWithActionForControlEvents([&](engine::Ref*, engine::ControlEvent) { ++pressed; },
                                                engine::ControlEvent::TOUCH_DOWN);
    screen->addChild(button);
    // Must come before showGuide, which cuts the hole from this member.
    hole = button->getBoundingBox();
    showGuide();
    // Only the press is sent, so both results are due before the finger lifts; the release at the
    // end completes the touch.
    testsupport::touchDown(hole.getMidX(), hole.getMidY());
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(guideShown());
    testsupport::touchUp(hole.getMidX(), hole.getMidY());
}

TEST_F(PubGuideLayerTest, HandAtTheHolesLowerRightCornerAlternatesEverySecond) {
    PubGuideLayer* guide = showGuide();
    auto* hand = dynamic_cast<engine::Sprite*>(guide->getChildByTag(PubGuideLayer::kHandTag));
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getLocalZOrder(), 2);
    // The y axis points up, so the lower edge is the minimum y.
    EXPECT_EQ(hand->getPosition(), engine::Vec2(hole.getMaxX(), hole.getMinY()));
    const engine::Size size = hand->getContentSize();
    struct Step {
        double at;
        const char* image;
    };
    // Samples fall half a second after a change to stay clear of the moment of switching. An even
    // whole second shows the first picture, an odd one the second: 3.5 gives 3, so hand_2, and
    // 10.5 gives 10, so hand_1.
    const Step steps[] = {{0.5, "main_hand_1.png"},
                          {1.5, "main_hand_2.png"},
                          {2.5, "main_hand_1.png"},
                          {3.5, "main_hand_2.png"},
                          {10.5, "main_hand_1.png"}};
    double now = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        // Times in the table count from the start, so only the difference is advanced. The last
        // step covers 7 seconds at once, an odd number of changes, which leads from the second
        // picture back to the first.
        testsupport::advance(s.at - now);
        now = s.at;
        EXPECT_EQ(pathOf(hand), resource(s.image));
        EXPECT_EQ(hand->getContentSize(), size);
    }
}

}  // namespace
