/*
 * Creates the labels, pictures and buttons of the popups, positioning and parenting a part in one
 * call, and combines them into larger pieces such as the video offer and the balance row.
 * Positions are in the parent's coordinates, and many are derived from picture sizes, where a
 * missing picture counts as zero. The balance row keeps no pointers: addBalanceRow tags its parts
 * and updateBalanceRow finds them again by tag, so the same parent must be passed to both.
 */
#include "ui/common/PopupParts.h"

#include "core/MoneyText.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/touch/EventDispatcher.h"
#include "engine/touch/EventListenerTouchOneByOne.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "ui/common/GameFont.h"

namespace popup {

namespace {

constexpr float kBalanceFont = 28;

void place(engine::Node* parent, engine::Node* child, engine::Vec2 position, int z, int tag) {
    child->setPosition(position);
    // Without a tag the child keeps the one it already has.
    if (tag == kNoTag)
        parent->addChild(child, z);
    else
        parent->addChild(child, z, tag);
}

}  // namespace

engine::Label* addText(engine::Node* parent, const std::string& text, float size,
                       const engine::Color4B& colour, bool bold, engine::Vec2 position, int z, int tag) {
    // No fixed box, so the content size follows the text; layOutBalanceRow depends on that to
    // space the row.
    auto* label =
        engine::Label::createWithTTF(text, GAME_FONT_FILE, size, engine::Size::ZERO,
                                     engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    if (!label) return nullptr;
    label->setTextColor(colour);
    label->setBold(bold);
    place(parent, label, position, z, tag);
    return label;
}

engine::Sprite* addSprite(engine::Node* parent, const std::string& image, engine::Vec2 position, int z,
                          int tag) {
    auto* sprite = engine::Sprite::create(image);
    if (!sprite) {
        engine::logWarn("popup picture missing: %s", image.c_str());
        return nullptr;
    }
    place(parent, sprite, position, z, tag);
    return sprite;
}

engine::ControlButton* addButton(engine::Node* parent, const std::string& normal,
                                 const std::string& highlighted, engine::Vec2 position, ButtonHandler onDown,
                                 int z, int tag, engine::Size preferred) {
    auto* background = engine::Scale9Sprite::create(normal);
    if (!background) engine::logWarn("button picture missing: %s", normal.c_str());
    auto* button = engine::ControlButton::create(background);
    // Nothing is added in this case and the handler is dropped, so callers that use the result
    // must check it.
    if (!button) return nullptr;
    // An empty name means no separate pressed picture, as for the corner close button. A name
    // whose picture is missing has the same effect, without a log line.
    if (!highlighted.empty()) {
        if (auto* pressed = engine::Scale9Sprite::create(highlighted))
            button->setBackgroundSpriteForState(pressed, engine::ControlState::HIGHLIGHTED);
    }
    // One missing dimension discards the whole given size: 200 × 0 with a 160 × 60 picture becomes
    // 160 × 60.
    if (preferred.width <= 0 || preferred.height <= 0) preferred = imageSize(normal);
    button->setPreferredSize(preferred);
    button->addTargetWithActionForControlEvents(std::move(onDown), engine::ControlEvent::TOUCH_DOWN);
    place(parent, button, position, z, tag);
    return button;
}

// Makes a sprite just to measure it and never adds it to a parent, so every call costs a sprite;
// keep the result when it is needed repeatedly.
engine::Size imageSize(const std::string& image) {
    auto* sprite = engine::Sprite::create(image);
    return sprite ? sprite->getContentSize() : engine::Size::ZERO;
}

engine::Vec2 closeCorner(float W, float Y, float w, float h, engine::Size close) {
    // The button's centre lies 0.8 of its size in from both edges, leaving a margin of 0.3. For W
    // = 640, Y = 500, a 600 × 400 panel and a 50 × 50 button that is (580, 660), with 15 clear to
    // the right edge at 620.
    return engine::Vec2(W / 2 + 0.5f * w - 0.8f * close.width, Y + 0.5f * h - 0.8f * close.height);
}

engine::ControlButton* addCornerClose(engine::Node* parent, const std::string& image, float W, float Y,
                                      float w, float h, ButtonHandler onDown, int tag) {
    return addButton(parent, image, "", closeCorner(W, Y, w, h, imageSize(image)), std::move(onDown), 0, tag);
}

void addDoubleOffer(engine::Node* parent, const DoubleOfferImages& images, float W, float Y, float w, float h,
                    int number, int numberTag, int buttonTag, ButtonHandler onDown) {
    // The parts share z 0, so the order of adding decides what is on top: the number must follow
    // the ribbon, and the badge the button.
    addSprite(parent, images.ribbon, engine::Vec2(W / 2, Y - 0.03f * h));
    addText(parent, std::to_string(number), 60, kWhite, true, engine::Vec2(W / 2 + 0.07f * w, Y + 0.12f * h),
            0, numberTag);
    const engine::Vec2 b(W / 2, Y - 0.22f * h);
    addButton(parent, images.button, images.buttonOn, b, std::move(onDown), 0, buttonTag);
    const engine::Size size = imageSize(images.button);
    // For a 200 × 80 button centred at (320, 412) the badge is centred at (440, 460), just outside
    // the button's corner at (420, 452).
    addSprite(parent, images.badge, engine::Vec2(b.x + 0.6f * size.width, b.y + 0.6f * size.height));
}

void swallowTouches(engine::Node* popup) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, and swallowing then keeps it from the nodes beneath. The
    // popup's own buttons are drawn above it and are asked first, so they still work.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                  popup);
}

namespace {

// Together with 17 and 18 from the header these tags are reserved among the parent's children.
// Another child using one could be found instead and be moved or rewritten.
constexpr int kCaptionTag = 16;
constexpr int kSmallCoinTag = 15;

// Each part stands half its width plus the gap right of the one before.
void layOutBalanceRow(engine::Node* parent) {
    engine::Node* caption = parent->getChildByTag(kCaptionTag);
    engine::Node* coin = parent->getChildByTag(kSmallCoinTag);
    engine::Node* balance = parent->getChildByTag(kBalanceTag);
    engine::Node* cash = parent->getChildByTag(kCashValueTag);
    // The small coin may be missing and then counts as width 0; without one of the labels the row
    // is left as it stands.
    if (!caption || !balance || !cash) return;
    const float y = caption->getPositionY();
    const float coinWidth = coin ? coin->getContentSize().width : 0;
    // The caption stays put and the rest follows from it. With the caption at 200 and widths of
    // 140, 40, 60 and 80, the coin goes to 290, the balance to 290 + 24 + 30 = 344 and the cash
    // value to 344 + 36 + 40 = 420. The factor 0.6 is half a width plus a gap of a tenth.
    const float coinX = caption->getPositionX() + caption->getContentSize().width / 2 + coinWidth / 2;
    if (coin) coin->setPosition(coinX, y);
    const float balanceX = coinX + 0.6f * coinWidth + balance->getContentSize().width / 2;
    balance->setPosition(balanceX, y);
    cash->setPosition(balanceX + 0.6f * balance->getContentSize().width + cash->getContentSize().width / 2,
                      y);
}

}  // namespace

void addBalanceRow(engine::Node* parent, float W, float w, float y) {
    // Read once, so the balance and its cash value describe the same amount.
    const int coins = PubUserDefaultUtil::getUserGoldCoin();
    addText(parent, "我的金币：", kBalanceFont, kWhite, true, engine::Vec2(W / 2 - 0.25f * w, y), 0,
            kCaptionTag);
    // The x of 0 here and in the next two parts is provisional; layOutBalanceRow sets the real one
    // once the widths are known.
    addSprite(parent, "public_coin_samll.png", engine::Vec2(0, y), 0, kSmallCoinTag);
    addText(parent, std::to_string(coins), kBalanceFont, kWhite, true, engine::Vec2(0, y), 0, kBalanceTag);
    addText(parent, cashValueText(coins), kBalanceFont, kCashOrange, true, engine::Vec2(0, y), 0,
            kCashValueTag);
    layOutBalanceRow(parent);
}

void updateBalanceRow(engine::Node* parent) {
    const int coins = PubUserDefaultUtil::getUserGoldCoin();
    // The cast gives null for an absent child as well as for one that is not a label, and that
    // text is then skipped.
    if (auto* balance = dynamic_cast<engine::Label*>(parent->getChildByTag(kBalanceTag)))
        balance->setString(std::to_string(coins));
    if (auto* cash = dynamic_cast<engine::Label*>(parent->getChildByTag(kCashValueTag)))
        cash->setString(cashValueText(coins));
    // New digits change the label widths, for example from 990 to 1010, so the parts to the right
    // must be moved again.
    layOutBalanceRow(parent);
}

}  // namespace popup
