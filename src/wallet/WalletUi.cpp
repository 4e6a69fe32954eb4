/*
 * Wraps engine labels, buttons and touch listeners in small helpers that take their behaviour as
 * callbacks. The factories give null when the engine object cannot be made, so their results need
 * a check. addBackButton attaches what it makes, while label and touchDownButton leave that to the
 * caller. openKeyboardOnTouch builds on claimAllTouches.
 */
#include "wallet/WalletUi.h"

#include "core/AppSoundUtil.h"
#include "engine/base/Director.h"
#include "engine/touch/EventDispatcher.h"
#include "engine/touch/EventListenerTouchOneByOne.h"
#include "engine/touch/Touch.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/TextField.h"
#include "ui/common/GameFont.h"

namespace WalletUi {

namespace {
constexpr int kClickSound = 5;
}

engine::Label* label(const std::string& text, const TextStyle& style) {
    // Height 0 sets no limit, so wrapped text grows downwards by as many lines as it needs.
    const engine::Size box(style.wrapWidth, 0);
    auto* l = engine::Label::createWithTTF(text, GAME_FONT_FILE, style.size, box, style.align);
    if (!l) return nullptr;
    l->setTextColor(engine::Color4B(style.colour, 255));
    l->setBold(style.bold);
    if (style.lineSpacing != 0) l->setLineSpacing(style.lineSpacing);
    return l;
}

engine::MenuItemImage* addBackButton(engine::Node* parent, std::function<void()> onBack) {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    auto* back = engine::MenuItemImage::create("public_back_btn.png", "public_back_on_btn.png",
                                               [onBack = std::move(onBack)](engine::Ref*) {
                                                   AppSoundUtil::playSound(kClickSound);
                                                   onBack();
                                               });
    if (!back) return nullptr;
    const engine::Size b = back->getContentSize();
    // One full width and height from the corner leaves a gap of half the button: 80 wide, it is
    // centred at x = 80 and spans 40 to 120.
    back->setPosition(b.width, visible.height - b.height);
    auto* menu = engine::Menu::create(back);
    menu->setPosition(0, 0);
    parent->addChild(menu, 0);
    return back;
}

engine::ControlButton* touchDownButton(const std::string& normal, const std::string& highlighted,
                                       std::function<void()> onTouch, engine::Size preferred) {
    engine::ControlButton* button = nullptr;
    if (normal.empty()) {
        button = engine::ControlButton::create();
    } else {
        auto* background = engine::Scale9Sprite::create(normal);
        if (!background) return nullptr;
        button = engine::ControlButton::create(background);
        if (!highlighted.empty()) {
            // A pressed picture that cannot be made is skipped; the button still works with its
            // normal background.
            if (auto* pressed = engine::Scale9Sprite::create(highlighted))
                button->setBackgroundSpriteForState(pressed, engine::ControlState::HIGHLIGHTED);
        }
        // One side of zero or less discards both: a preferred size of (200, 0) becomes the
        // picture's own size, not 200 wide. The branch without a picture has no such fallback, so
        // its caller must pass a real size.
        if (preferred.width <= 0 || preferred.height <= 0) preferred = background->getOriginalSize();
    }
    if (!button) return nullptr;
    button->setPreferredSize(preferred);
    button->addTargetWithActionForControlEvents(
        [onTouch = std::move(onTouch)](engine::Ref*, engine::ControlEvent) { onTouch(); },
        engine::ControlEvent::TOUCH_DOWN);
    return button;
}

void claimAllTouches(engine::Node* node, bool swallow, std::function<void(engine::Touch*)> onBegan) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    listener->onTouchBegan = [onBegan = std::move(onBegan)](engine::Touch* touch, engine::Event*) {
        if (onBegan) onBegan(touch);
        // Returning true is what claims the touch; without it neither swallowing nor the later
        // move and end events would apply.
        return true;
    };
    listener->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    listener->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  node);
}

void openKeyboardOnTouch(engine::Node* screen, int fieldTag, int targetTag) {
    claimAllTouches(screen, false, [screen, fieldTag, targetTag](engine::Touch* touch) {
        // Both nodes are looked up at every touch instead of being captured, so one added or
        // replaced after this call is still found.
        auto* field = dynamic_cast<engine::TextField*>(screen->getChildByTag(fieldTag));
        if (!field) return;
        const engine::Node* target = screen->getChildByTag(targetTag);
        if (!target) target = field;
        // A bounding box is in the parent's coordinates, so the touch is converted to the screen's
        // space, not the target's.
        if (target->getBoundingBox().containsPoint(screen->convertToNodeSpace(touch->getLocation())))
            field->attachWithIME();
    });
}

void removeLater(engine::Node* node, float delay) {
    // Since removal waits for the timer, a callback of the node's own button can call this and
    // return before the node is gone.
    node->scheduleOnce([node](float) { node->removeFromParentAndCleanup(true); }, delay, "removeLater");
}

}  // namespace WalletUi
