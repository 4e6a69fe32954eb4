/*
 * Shows a message window and reports the pressed button to a delegate. init() prepares the dimmed
 * layer and the visible size, and createPopUI() adds the picture, the message, the buttons and the
 * touch listener. Both button handlers lead to close(), which plays the click, calls the delegate
 * and then removes the window. The delegate is a plain pointer that is not owned, so it must stay
 * valid until the window is closed or set to null.
 */
#include "ui/common/PubPopWinLayer.h"

#include "core/AppSoundUtil.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/touch/EventDispatcher.h"
#include "engine/touch/EventListenerTouchOneByOne.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Sprite.h"
#include "ui/common/GameFont.h"
#include "ui/common/PubPopWinLayerDelegate.h"

namespace {

constexpr float kMessageFontSize = 34;
const engine::Color4B kMessageColour(154, 94, 0, 255);
constexpr int kClickSound = 5;

}  // namespace

bool PubPopWinLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 128))) return false;
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    return true;
}

void PubPopWinLayer::onEnter() {
    engine::LayerColor::onEnter();
}

// The tag inside info is only stored with the rest: close() reports the one given to
// setPopWinTag(), so a caller has to set both if both matter.
void PubPopWinLayer::createPopUI(PopWinInfo info) {
    winInfo = std::move(info);
    const float W = visibleSize.width, H = visibleSize.height;

    // Without the picture these stay 0 and no message is made, but the buttons are still built
    // around the middle of the screen, so the window can be closed.
    float bw = 0, bh = 0;
    if (auto* background = engine::Sprite::create("popwin_bg.png")) {
        background->setPosition(W / 2, H / 2);
        addChild(background, 0, kBackgroundTag);
        bw = background->getContentSize().width;
        bh = background->getContentSize().height;

        // The text box belongs to the picture and uses its coordinates. In a picture 400 high it
        // is 200 high and centred at 272, so it covers 172 to 372 and stays clear of the buttons'
        // centre at 96.
        auto* message = engine::Label::createWithTTF(
            winInfo.message, GAME_FONT_FILE, kMessageFontSize, engine::Size(bw * 0.9f, bh * 0.5f),
            engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
        if (message) {
            message->setTextColor(kMessageColour);
            message->setPosition(bw * 0.5f, bh * 0.68f);
            background->addChild(message, 1);
        }
    } else {
        engine::logError("popup window without its background picture");
    }

    auto* ok = engine::MenuItemImage::create("popwin_ok_btn.png", "popwin_ok_on_btn.png",
                                             [this](engine::Ref* sender) { toOK(sender); });
    auto* cancel = engine::MenuItemImage::create("popwin_cancel_btn.png", "popwin_cancel_on_btn.png",
                                                 [this](engine::Ref* sender) { toCancel(sender); });
    const float y = H / 2 - bh * 0.26f;
    if (winInfo.type == 1) {
        // The cancel button is hidden but still joins the menu with its tag, so it can be found
        // for either type.
        if (cancel) cancel->setVisible(false);
        if (ok) ok->setPosition(W / 2, y);
    } else {
        // Each button is shifted by 0.6 of its own width: two buttons 200 wide are centred 120
        // from the middle and stand 40 apart.
        if (cancel) cancel->setPosition(W / 2 - cancel->getContentSize().width * 0.6f, y);
        if (ok) ok->setPosition(W / 2 + ok->getContentSize().width * 0.6f, y);
    }
    if (ok) ok->setTag(kOkTag);
    if (cancel) cancel->setTag(kCancelTag);
    if (auto* menu = engine::Menu::create(ok, cancel)) {
        menu->setPosition(0, 0);
        addChild(menu, 1, kMenuTag);
    }

    // Modal: every touch that the window's buttons leave ends here.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  this);
}

bool PubPopWinLayer::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void PubPopWinLayer::onTouchMoved(engine::Touch*, engine::Event*) {}

void PubPopWinLayer::onTouchEnded(engine::Touch*, engine::Event*) {}

void PubPopWinLayer::toOK(engine::Ref*) {
    close(true);
}

void PubPopWinLayer::toCancel(engine::Ref*) {
    close(false);
}

// The order matters: the delegate is called while the window still exists and its tag can be read,
// and the removal follows. Without a delegate the window just closes.
void PubPopWinLayer::close(bool ok) {
    // The listener may take the window's screen away.
    retain();
    AppSoundUtil::playSound(kClickSound);
    if (delegate) {
        if (ok)
            delegate->popWinLayerOK(getPopWinTag());
        else
            delegate->popWinLayerCancel(getPopWinTag());
    }
    removeFromParentAndCleanup(true);
    // Balances the retain() above and may destroy the window, so nothing may follow it.
    release();
}
