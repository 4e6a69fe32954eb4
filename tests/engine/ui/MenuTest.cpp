/*
 * Sends touches to menu items and checks when their callbacks fire and which image shows. The
 * fixture shows a scene with one image item whose callback counts into fired and remembers the
 * sender. Tests then press, move and release at world positions, and the callback is expected on a
 * release inside the item. The last test adds a second menu with a text item to the same scene.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemLabel.h"
#include "engine/ui/Sprite.h"
#include "support/EngineHarness.h"
#include "support/ScratchResources.h"

using engine::Color4B;
using engine::MenuItemImage;
using engine::Ref;

namespace {

class MenuTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        res.image("btn.png", 200, 100, Color4B(255, 0, 0, 255));
        res.image("btn_on.png", 200, 100, Color4B(0, 255, 0, 255));
        item = MenuItemImage::create("btn.png", "btn_on.png", [this](Ref* sender) {
            ++fired;
            lastSender = sender;
        });
        item->setPosition(300, 400);
        auto* menu = engine::Menu::create(item);
        // With the menu at the origin, the item's position is also its world position, so tests
        // can touch (300, 400) directly.
        menu->setPosition(0, 0);
        scene = engine::Scene::create();
        scene->addChild(menu);
        testsupport::show(scene);
    }

    testsupport::ScratchResources res;
    engine::Scene* scene = nullptr;
    MenuItemImage* item = nullptr;
    int fired = 0;
    Ref* lastSender = nullptr;
};

TEST_F(MenuTest, ItemFiresOnReleaseInsideWithItselfAsSender) {
    testsupport::touchDown(300, 400);
    EXPECT_EQ(fired, 0);  // not on touch-down
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    // Released a few points from where it went down but still on the item, so small finger
    // movement does not cancel the press.
    testsupport::touchUp(305, 405);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(lastSender, item);
    EXPECT_TRUE(item->getNormalImage()->isVisible());
}

TEST_F(MenuTest, ReleaseOutsideOrTapsOnHiddenOrDisabledItemsDoNothing) {
    testsupport::touchDown(300, 400);
    // Dragging off the item drops its selection before the release, and the release out there must
    // not fire.
    testsupport::touchMove(700, 1000);
    EXPECT_FALSE(item->isSelected());
    testsupport::touchUp(700, 1000);
    EXPECT_EQ(fired, 0);

    testsupport::tap(700, 1000);  // beside the item
    EXPECT_EQ(fired, 0);

    item->setEnabled(false);
    testsupport::tap(300, 400);
    EXPECT_EQ(fired, 0);

    item->setEnabled(true);
    item->setVisible(false);
    testsupport::tap(300, 400);
    EXPECT_EQ(fired, 0);

    // The closing tap fires once, which shows the item still works and that the zeros above came
    // from the disabled and hidden flags.
    item->setVisible(true);
    testsupport::tap(300, 400);
    EXPECT_EQ(fired, 1);
}

TEST_F(MenuTest, MissingImageGivesAnEmptyItemNotNull) {
    MenuItemImage* empty = MenuItemImage::create("gone.png", "gone_on.png", [](Ref*) {});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getNormalImage(), nullptr);
    EXPECT_EQ(empty->getContentSize(), engine::Size::ZERO);
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    // Replaces the fixture's callback. It removes the menu, and the item with it, while that
    // item's callback is still running. Afterwards item may point to a destroyed object, so the
    // checks use just the counter and the scene.
    item->setCallback([this](Ref*) {
        ++fired;
        scene->removeAllChildren();
    });
    testsupport::tap(300, 400);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(MenuTest, LabelItemTakesTextLaterAndFollowsItsSize) {
    // The label starts empty, so the item has no width to hit until setString() gives it text and
    // the item takes over the label's new size.
    auto* label = engine::Label::createWithTTF("", "fonts/SourceHanSansCN-Normal.ttf", 40);
    int labelFired = 0;
    auto* textItem = engine::MenuItemLabel::create(label, [&](Ref*) { ++labelFired; });
    textItem->setString("设置");
    EXPECT_EQ(textItem->getString(), "设置");
    EXPECT_EQ(textItem->getContentSize(), label->getContentSize());
    EXPECT_GT(textItem->getContentSize().width, 0);
    textItem->setPosition(100, 1500);
    auto* menu = engine::Menu::create(textItem);
    scene->addChild(menu);
    testsupport::frame();
    // This menu was never positioned, so tapping at the item's own coordinates relies on a menu
    // starting at the origin.
    testsupport::tap(100, 1500);
    EXPECT_EQ(labelFired, 1);
}

}  // namespace
