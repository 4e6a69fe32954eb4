/*
 * Drives a button with simulated touches and checks which events its handlers receive, which
 * background shows and where it can be hit. The fixture puts an empty scene on screen and hands
 * out buttons whose touch-down handler records into shared members, so a test acts on the button
 * and then reads those members. A button must be added to the scene and a frame run before touches
 * are sent; the tests on size and background skip this because they send none. The longest test
 * switches scenes from inside a touch-down handler and then uses the same button again.
 */
#include <gtest/gtest.h>

#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "engine/touch/EventDispatcher.h"
#include "engine/touch/EventListenerTouchOneByOne.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/ScrollView.h"
#include "support/EngineHarness.h"
#include "support/ScratchResources.h"

using engine::Color4B;
using engine::ControlButton;
using engine::ControlEvent;
using engine::ControlState;
using engine::Ref;
using engine::Scale9Sprite;
using engine::Size;

namespace {

class ControlButtonTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        res.image("cell.png", 120, 120, Color4B(255, 255, 255, 255));
        res.image("cell_red.png", 90, 60, Color4B(255, 0, 0, 255));
        scene = engine::Scene::create();
        testsupport::show(scene);
    }

    // Returns a button that has no parent yet, so the caller has to add it to a node before
    // touching it. The handler captures the fixture, which lets tests read the result from downs,
    // lastSender and lastEvent. Further touch-down handlers can be added later; this one still
    // runs beside them.
    ControlButton* makeButton(float x, float y) {
        ControlButton* b = ControlButton::create(Scale9Sprite::create("cell.png"));
        b->setPosition(x, y);
        b->addTargetWithActionForControlEvents(
            [this](Ref* sender, ControlEvent e) {
                ++downs;
                lastSender = sender;
                lastEvent = e;
            },
            ControlEvent::TOUCH_DOWN);
        return b;
    }

    testsupport::ScratchResources res;
    engine::Scene* scene = nullptr;
    int downs = 0;
    Ref* lastSender = nullptr;
    // Starts as an event the handler is not registered for, so a check for TOUCH_DOWN can't pass
    // unless the handler ran.
    ControlEvent lastEvent = ControlEvent::VALUE_CHANGED;
};

TEST_F(ControlButtonTest, FiresOnTouchDown) {
    ControlButton* b = makeButton(200, 300);
    scene->addChild(b);
    testsupport::frame();
    testsupport::touchDown(200, 300);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(lastSender, b);
    EXPECT_EQ(lastEvent, ControlEvent::TOUCH_DOWN);
    EXPECT_TRUE(b->isHighlighted());
    testsupport::touchUp(200, 300);
    EXPECT_EQ(downs, 1);  // the release adds nothing
    EXPECT_FALSE(b->isHighlighted());
}

TEST_F(ControlButtonTest, DisabledOrHiddenButtonsTakeNoTouchesAndLetThemThrough) {
    ControlButton* b = makeButton(200, 300);
    scene->addChild(b);
    int below = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Returning true claims the touch. The listener is tied to the scene, the button's parent, so
    // the button is asked first and below counts just the touches it let through.
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++below;
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  scene);
    testsupport::frame();

    struct Case {
        const char* name;
        bool enabled, visible;
        int downs, below;
    };
    // Each row gives the expected counts for one tap. An enabled, visible button takes the tap (1,
    // 0); switching off either flag sends it on to the scene's listener (0, 1).
    const Case cases[] = {
        {"normal", true, true, 1, 0},
        {"disabled", false, true, 0, 1},
        {"hidden", true, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both counters outlive a pass of the loop, so without this reset the second row would
        // still hold the first row's touch-down.
        downs = below = 0;
        b->setEnabled(c.enabled);
        b->setVisible(c.visible);
        testsupport::tap(200, 300);
        EXPECT_EQ(downs, c.downs);
        EXPECT_EQ(below, c.below);
    }
}

TEST_F(ControlButtonTest, PreferredSizeDefaultsToTheNormalImageAndStretchesBackgrounds) {
    ControlButton* b = makeButton(200, 300);
    // The expected size is read from a second sprite instead of being written as 120 x 120,
    // because sprite sizes are in points and depend on the content scale factor.
    const Size image = Scale9Sprite::create("cell.png")->getOriginalSize();
    EXPECT_EQ(b->getPreferredSize(), image);
    EXPECT_EQ(b->getContentSize(), image);

    b->setPreferredSize(Size(50, 40));
    EXPECT_EQ(b->getContentSize(), Size(50, 40));
    EXPECT_EQ(b->getBackgroundSpriteForState(ControlState::NORMAL)->getContentSize(), Size(50, 40));

    // Replaced at run time: the new background takes the preferred size.
    b->setBackgroundSpriteForState(Scale9Sprite::create("cell_red.png"), ControlState::NORMAL);
    EXPECT_EQ(b->getBackgroundSpriteForState(ControlState::NORMAL)->getContentSize(), Size(50, 40));
    EXPECT_EQ(b->getContentSize(), Size(50, 40));
}

TEST_F(ControlButtonTest, StateBackgroundsShowForTheirState) {
    ControlButton* b = makeButton(200, 300);
    // The reference is kept so the test can check this very sprite, both for visibility and as the
    // button's current background.
    Scale9Sprite* disabled = Scale9Sprite::create("cell_red.png");
    b->setBackgroundSpriteForState(disabled, ControlState::DISABLED);
    Scale9Sprite* normal = b->getBackgroundSpriteForState(ControlState::NORMAL);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(disabled->isVisible());
    b->setEnabled(false);
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_EQ(b->getBackgroundSprite(), disabled);
}

TEST_F(ControlButtonTest, WithoutBackgroundUsesItsPreferredSizeAndTitle) {
    ControlButton* b = ControlButton::create(
        engine::Label::createWithTTF("领取", "fonts/SourceHanSansCN-Normal.ttf", 30), nullptr);
    // With no background sprite, this size alone defines the touch area. Centred on (400, 400), it
    // covers x 350..450 and y 360..440, so the tap at (440, 430) hits and the one at (460, 400)
    // misses by 10. The title sits at half the size, (50, 40).
    b->setPreferredSize(Size(100, 80));
    b->setPosition(400, 400);
    b->addTargetWithActionForControlEvents([this](Ref*, ControlEvent) { ++downs; }, ControlEvent::TOUCH_DOWN);
    scene->addChild(b);
    testsupport::frame();
    EXPECT_EQ(b->getTitleLabel()->getPosition(), engine::Vec2(50, 40));
    testsupport::tap(440, 430);
    EXPECT_EQ(downs, 1);
    testsupport::tap(460, 400);  // beyond the preferred size
    EXPECT_EQ(downs, 1);
}

// A button that opens a screen on touch-down must not come back pressed.
TEST_F(ControlButtonTest, LeavingTheSceneDuringATouchCancelsIt) {
    // Push keeps the old scene on the stack with the button still in it, Replace drops the old
    // scene, and RemoveButton leaves the scene running but detaches the button.
    enum class Leave { Push, Replace, RemoveButton };
    struct Case {
        const char* name;
        Leave leave;
    };
    const Case cases[] = {
        {"pushed over", Leave::Push},
        {"replaced", Leave::Replace},
        {"button removed without cleanup", Leave::RemoveButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene = engine::Scene::create();
        testsupport::show(scene);
        ControlButton* b = makeButton(200, 300);
        // Replacing the scene or detaching the button gives up the parent's hold on it. This extra
        // reference keeps b valid for the checks afterwards and is paid back by release() at the
        // end of the pass.
        b->retain();
        Scale9Sprite* pressed = Scale9Sprite::create("cell_red.png");
        b->setBackgroundSpriteForState(pressed, ControlState::HIGHLIGHTED);
        Scale9Sprite* normal = b->getBackgroundSpriteForState(ControlState::NORMAL);
        int cancels = 0, ups = 0;
        b->addTargetWithActionForControlEvents([&](Ref*, ControlEvent) { ++cancels; },
                                               ControlEvent::TOUCH_CANCEL);
        b->addTargetWithActionForControlEvents(
            [&](Ref*, ControlEvent) { ++ups; },
            ControlEvent::TOUCH_UP_INSIDE | ControlEvent::TOUCH_UP_OUTSIDE);
        // Registered after the counting handler from makeButton, for the same event. It captures c
        // and the counters by reference, so it must not run once this pass of the loop is over.
        b->addTargetWithActionForControlEvents(
            [&, b](Ref*, ControlEvent) {
                if (c.leave == Leave::Push)
                    engine::Director::getInstance()->pushScene(engine::Scene::create());
                if (c.leave == Leave::Replace)
                    engine::Director::getInstance()->replaceScene(engine::Scene::create());
                if (c.leave == Leave::RemoveButton) b->removeFromParentAndCleanup(false);
            },
            ControlEvent::TOUCH_DOWN);
        scene->addChild(b);
        testsupport::frame();
        downs = 0;

        testsupport::touchDown(200, 300);  // the switch happens at the end of this frame
        EXPECT_EQ(downs, 1);
        // Leaving the scene has to undo the pressed look at once, without waiting for the release:
        // the normal background is back and exactly one cancel was sent.
        EXPECT_FALSE(b->isHighlighted());
        EXPECT_EQ(b->getBackgroundSprite(), normal);
        EXPECT_TRUE(normal->isVisible());
        EXPECT_FALSE(pressed->isVisible());
        EXPECT_EQ(cancels, 1);
        // The finger lifts after the touch was cancelled, so the button must report neither a
        // touch-up nor a second cancel.
        testsupport::touchUp(200, 300);
        EXPECT_EQ(ups, 0);
        EXPECT_EQ(cancels, 1);

        // Back on its scene, the button is not stuck tracking the old touch.
        if (c.leave == Leave::Push) engine::Director::getInstance()->popScene();
        // The replaced scene can't be returned to, so a new one is shown and stored in the member,
        // where the next line adds the button. After Push the button is still a child of its scene
        // and must not be added twice.
        if (c.leave == Leave::Replace) testsupport::show(scene = engine::Scene::create());
        if (c.leave != Leave::Push) scene->addChild(b);
        testsupport::frame();
        EXPECT_FALSE(b->isHighlighted());
        // Drops the handler that leaves the scene; otherwise the next touch-down would trigger the
        // same switch again.
        b->removeAllHandlers();
        int again = 0;
        b->addTargetWithActionForControlEvents([&](Ref*, ControlEvent) { ++again; },
                                               ControlEvent::TOUCH_DOWN);
        testsupport::touchDown(200, 300);
        EXPECT_EQ(again, 1);
        EXPECT_TRUE(b->isHighlighted());
        testsupport::touchUp(200, 300);
        EXPECT_FALSE(b->isHighlighted());
        b->removeFromParent();
        b->release();
    }
}

TEST_F(ControlButtonTest, InsideAScrollViewOnlyTheVisiblePartHitTests) {
    // A view 300 x 200 at (100, 100); the button straddles its top edge.
    auto* view = engine::ScrollView::create(Size(300, 200));
    view->setPosition(100, 100);
    view->setContentSize(Size(300, 600));
    view->setBounceable(false);
    // At offset zero, container coordinates plus the view's position (100, 100) give world
    // coordinates, which the numbers below rely on.
    view->setContentOffset(engine::Vec2(0, 0));
    ControlButton* b = makeButton(150, 200);  // in container space
    b->setPreferredSize(Size(100, 100));      // covers container y 150..250, world 250..350
    view->addChild(b);
    scene->addChild(view);
    testsupport::frame();

    // The view ends at world y 300. The button spans 250..350, so y 320 lies on its clipped half
    // and y 280 on the half that shows.
    testsupport::tap(250, 320);  // on the button, above the view
    EXPECT_EQ(downs, 0);
    testsupport::tap(250, 280);  // on the button, inside the view
    EXPECT_EQ(downs, 1);
}

}  // namespace
