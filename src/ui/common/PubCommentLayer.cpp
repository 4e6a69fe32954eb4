/*
 * Builds a dimmed popup with one picture and two buttons, in two steps. init() sets up the dimming
 * and stores the visible size, and createCommentUI() then lays everything out from that size and
 * isEnjoy. The flag is read only while building, so a later setIsEnjoy() does not change the
 * picture. Both buttons play a click and take the layer off the screen; toOK() opens the page in
 * between.
 */
#include "ui/common/PubCommentLayer.h"

#include "app/AppConstants.h"
#include "core/AppSoundUtil.h"
#include "engine/base/Director.h"
#include "engine/platform/UrlOpener.h"
#include "engine/touch/EventDispatcher.h"
#include "engine/touch/EventListenerTouchOneByOne.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Sprite.h"

namespace {

constexpr int kClickSound = 5;

}  // namespace

bool PubCommentLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 200))) return false;
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    return true;
}

void PubCommentLayer::onEnter() {
    engine::LayerColor::onEnter();
}

void PubCommentLayer::createCommentUI() {
    const float W = visibleSize.width, H = visibleSize.height;

    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Swallowing takes effect because onTouchBegan() claims each touch. The menu is drawn above
    // this layer, so its buttons are offered a touch first.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);

    // Stays 0 if the picture cannot be loaded; the buttons are then placed at 0.6 of the height.
    float bh = 0;
    if (auto* background = engine::Sprite::create(isEnjoy ? "enjoy_bg.png" : "comment_bg.png")) {
        background->setPosition(W / 2, H * 0.6f);
        addChild(background, 0, kBackgroundTag);
        bh = background->getContentSize().height;
    }

    auto* ok = engine::MenuItemImage::create("enjoy_ok_btn.png", "enjoy_ok_on_btn.png",
                                             [this](engine::Ref* sender) { toOK(sender); });
    auto* close = engine::MenuItemImage::create("enjoy_next_btn.png", "enjoy_next_on_btn.png",
                                                [this](engine::Ref* sender) { toCancel(sender); });
    // With H = 1000 and a picture 400 high, y is 600 - 120 = 480, in the lower half of the
    // picture.
    const float y = H * 0.6f - bh * 0.3f;
    if (close) {
        // The two offsets differ, so the pair is not symmetric: buttons 200 wide are centred 50
        // left and 170 right of the middle, which leaves a gap of 20.
        close->setPosition(W / 2 - close->getContentSize().width * 0.25f, y);
        close->setTag(kCancelTag);
    }
    if (ok) {
        ok->setPosition(W / 2 + ok->getContentSize().width * 0.85f, y);
        ok->setTag(kOkTag);
    }
    if (auto* menu = engine::Menu::create(ok, close)) {
        menu->setPosition(0, 0);
        addChild(menu, 1, kMenuTag);
    }
}

bool PubCommentLayer::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void PubCommentLayer::onTouchMoved(engine::Touch*, engine::Event*) {}

void PubCommentLayer::onTouchEnded(engine::Touch*, engine::Event*) {}

void PubCommentLayer::toOK(engine::Ref*) {
    AppSoundUtil::playSound(kClickSound);
    // Nothing is remembered: the level rules may ask again later.
    engine::UrlOpener::openURL(RATE_US_URL);
    // Comes last because removal can destroy this layer; no member may be used after it.
    removeFromParentAndCleanup(true);
}

void PubCommentLayer::toCancel(engine::Ref*) {
    AppSoundUtil::playSound(kClickSound);
    removeFromParentAndCleanup(true);
}
