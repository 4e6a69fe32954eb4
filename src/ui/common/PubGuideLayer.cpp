/*
 * Draws a dim layer through an inverted clipper, so the dimming is missing exactly where the
 * stencil is. init() builds the clipper and the touch listener, and drawRect() needs both steps
 * done, as it uses the clipper without a check. It stores the same rectangle that it draws, so the
 * visible hole and the test in onTouchBegan() agree.
 */
#include "ui/common/PubGuideLayer.h"

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/RepeatForever.h"
#include "engine/base/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/touch/EventDispatcher.h"
#include "engine/touch/EventListenerTouchOneByOne.h"
#include "engine/touch/Touch.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/DrawNode.h"
#include "engine/ui/Sprite.h"

namespace {

constexpr uint8_t kDimOpacity = 50;
constexpr float kHandFrameSeconds = 1.0f;
constexpr int kHandFrames = 2;

}  // namespace

bool PubGuideLayer::init() {
    if (!engine::Layer::init()) return false;

    clipper = engine::ClippingNode::create();
    auto* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, kDimOpacity));
    touchListener = engine::EventListenerTouchOneByOne::create();
    if (!clipper || !dim || !touchListener) return false;
    clipper->setInverted(true);
    // Keeps alpha out of the stencil test; drawRect() relies on this, since its colour has alpha
    // 0.
    clipper->setAlphaThreshold(1.0f);
    clipper->addChild(dim);
    addChild(clipper, 1);

    touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        touchListener, this);
    return true;
}

void PubGuideLayer::drawRect(const engine::Rect& rect) {
    holeRect = rect;
    const float x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    // Only the covered area counts in a stencil, not its colour.
    const engine::Color4F colour(1, 0, 0, 0);
    // The corners run round the edge; another order could make the outline cross itself. A hole at
    // (100, 200) sized 50 by 40 gives (100, 200), (100, 240), (150, 240), (150, 200), and the hand
    // goes to the last of these.
    const engine::Vec2 corners[] = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
    if (auto* stencil = engine::DrawNode::create(2)) {
        stencil->drawPolygon(corners, 4, colour, 1, colour);
        clipper->setStencil(stencil);
    }
    haldClickTip(engine::Vec2(x + w, y));
}

void PubGuideLayer::haldClickTip(const engine::Vec2& point) {
    auto* hand = engine::Sprite::create("main_hand_1.png");
    if (!hand) return;
    hand->setPosition(point);
    // A child of the overlay, not of the clipper, so the hole does not cut the hand; z-order 2
    // puts it above the dimming.
    addChild(hand, 2, kHandTag);

    auto* animation = engine::Animation::create();
    for (int i = 1; i <= kHandFrames; ++i)
        animation->addSpriteFrameWithFile("main_hand_" + std::to_string(i) + ".png");
    animation->setDelayPerUnit(kHandFrameSeconds);
    hand->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
}

bool PubGuideLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // The swallow flag is chosen anew for each touch, inside the callback, so it must be set
    // before this method returns to the dispatcher.
    const engine::Vec2 p = touch->getLocation();
    const bool inside = p.x >= holeRect.getMinX() && p.x <= holeRect.getMaxX() && p.y >= holeRect.getMinY() &&
                        p.y <= holeRect.getMaxY();
    if (inside) {
        // Let this very touch on to the control under the hole.
        touchListener->setSwallowTouches(false);
        // Removal follows the flag change because it may destroy the overlay and its listener;
        // only the plain return comes after.
        removeFromParentAndCleanup(true);
    } else {
        touchListener->setSwallowTouches(true);
    }
    return true;
}
