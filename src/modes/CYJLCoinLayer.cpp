/*
 * Shows how many coins a level is worth and then plays their flight to the balance. init builds
 * the whole popup from the visible size and the play manager's current level, and doLuckyCoinAnimi
 * runs afterwards, because it looks up the bag that init added by its tag. Nothing here credits
 * coins: the amount is display only.
 */
#include "modes/CYJLCoinLayer.h"

#include <string>

#include "engine/base/Director.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "modes/ChengyuJLPlayManager.h"
#include "modes/common/CoinShower.h"
#include "ui/common/GameFont.h"
#include "ui/common/PopupParts.h"

int CYJLCoinLayer::amountForLevel(int level) {
    if (level == 1) return 90;
    if (level == 2) return 60;
    return 18;
}

bool CYJLCoinLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 200))) return false;
    popup::swallowTouches(this);
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    const float W = visibleSize.width, H = visibleSize.height;

    if (auto* card = engine::Sprite::create("jlcoin_lucky_bg.png")) {
        card->setPosition(0.5f * W, 0.6f * H);
        addChild(card, 0, kCardTag);
        cardW = card->getContentSize().width;
        cardH = card->getContentSize().height;
        cardY = card->getPositionY();
    }
    if (auto* bag = engine::Sprite::create("public_lucky_bag.png")) {
        // The bag takes its height from the card, so the card has to be placed first.
        bag->setPosition(0.5f * W, cardY);
        addChild(bag, 0, kBagTag);
    }
    // The level is read while the popup is being built, so the manager must still be on the passed
    // level: level 2 shows +60.
    const int amount = amountForLevel(ChengyuJLPlayManager::getInstance()->getCurrLevelNum());
    if (auto* text = engine::Label::createWithTTF("+" + std::to_string(amount) + "金币", GAME_FONT_FILE, 96,
                                                  engine::Size::ZERO, engine::TextHAlignment::CENTER,
                                                  engine::TextVAlignment::CENTER)) {
        text->setBold(true);
        text->setTextColor(engine::Color4B(255, 255, 255, 255));
        text->setPosition(0.5f * W, 0.75f * H);
        addChild(text, 4, kAmountTag);
    }
    return true;
}

void CYJLCoinLayer::doLuckyCoinAnimi(engine::Vec2 target) {
    engine::Node* bag = getChildByTag(kBagTag);
    CoinShower::run(this, bag, target, bag, [this]() {
        // The callback waits half a second before removing the layer, so the popup stays in view
        // briefly after the shower has ended.
        scheduleOnce([this](float) { removeFromParentAndCleanup(true); }, 0.5f, "close");
    });
}
