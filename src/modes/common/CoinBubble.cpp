/*
 * Carries one coin offer from arming to payout. arm sets the amount for a level,
 * createReceiveCoinUI uses up the single offer and puts the button on the screen, and a tap goes
 * through receiveCoinTouchDown and a short timer to showReceiveCoin, which pays. arm has to run
 * before the offer, since an amount of 0 keeps the button away.
 */
#include "modes/common/CoinBubble.h"

#include "core/AppConfigParamUtil.h"
#include "core/AppSoundUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/actions/Actions.h"
#include "engine/platform/Analytics.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Scale9Sprite.h"
#include "net/PubHttpRequestUtil.h"
#include "rewards/PubReceiveCoinLayer.h"

namespace {

constexpr float kRewardDelay = 0.3f;
constexpr const char* kRewardTimer = "showReceiveCoin";

}  // namespace

void CoinBubble::arm(bool ruleSelectsLevel) {
    coinShown = false;
    coinAmount = ruleSelectsLevel ? kCoins : 0;
}

void CoinBubble::createReceiveCoinUI(engine::Node* screen, const engine::Vec2& position) {
    if (!screen || !AppConfigParamUtil::getInstance()->isOpenCash() || coinShown || coinAmount < 1) return;
    coinShown = true;
    auto* image = engine::Scale9Sprite::create("jlplay_coin.png");
    if (!image) return;
    auto* bubble = engine::ControlButton::create(image);
    bubble->setPreferredSize(image->getOriginalSize());
    bubble->setTag(style.tag);
    bubble->setPosition(position);
    // The handler holds bare pointers to this object and to the screen, so both have to outlive
    // the button.
    bubble->addTargetWithActionForControlEvents(
        [this, screen](engine::Ref*, engine::ControlEvent) { receiveCoinTouchDown(screen); },
        engine::ControlEvent::TOUCH_DOWN);
    screen->addChild(bubble, 1, style.tag);
    const float height = 3 * bubble->getContentSize().height;
    // The jump ends where it began, so the endless repeat does not drift: a bubble 80 high hops
    // twice to 240 within a second, then rests for three.
    bubble->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::JumpTo::create(1.0f, position, height, 2), engine::DelayTime::create(3.0f), nullptr)));
}

void CoinBubble::remove(engine::Node* screen) const {
    if (screen) screen->removeChildByTag(style.tag, true);
}

void CoinBubble::receiveCoinTouchDown(engine::Node* screen) {
    AppSoundUtil::playSound(3);
    engine::Analytics::event(style.analyticsEvent);
    remove(screen);
    screen->scheduleOnce([this, screen](float) { showReceiveCoin(screen); }, kRewardDelay, kRewardTimer);
}

void CoinBubble::showReceiveCoin(engine::Node* screen) {
    // The coins are credited before the popup is made, so a popup that cannot be created does not
    // cost the player the payment.
    PubUserDefaultUtil::addUserGoldCoin(coinAmount);
    if (style.coinEvent) PubHttpRequestUtil::getInstance()->saveGoldCoin(style.coinEvent(coinAmount));
    if (auto* popup = PubReceiveCoinLayer::create()) {
        popup->setIsCaiLevel(style.popupMode);
        popup->createReceiveUI(coinAmount);
        screen->addChild(popup, 3);
    }
}
