#include "modes/common/CaiPassCoinPopup.h"

#include <string>

#include "core/AppConfigParamUtil.h"
#include "core/AppSoundUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/base/Director.h"
#include "engine/platform/Analytics.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Sprite.h"
#include "modes/common/CoinShower.h"
#include "modes/common/PopupButtons.h"
#include "net/PubHttpRequestUtil.h"
#include "rewards/RewardVideoUtil.h"
#include "ui/common/PopupParts.h"
#include "ui/common/PubMessageBoxUtil.h"
#include "ui/common/ServiceListeners.h"

namespace {

const engine::Color4B kAmountColour(228, 38, 0, 255);

}  // namespace

CaiPassCoinPopup::CaiPassCoinPopup() : video(rewardVideoListener(this)) {}

bool CaiPassCoinPopup::initPopup() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 200))) return false;
    popup::swallowTouches(this);
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    const float W = visibleSize.width, H = visibleSize.height;
    const int level = currentLevel();
    videoMode = videoRuleSelects(level) && AppConfigParamUtil::getInstance()->isShowRewardVideo();
    if (videoMode) videoGold = videoRuleGold(level);

    cardY = 0.7f * H;
    if (auto* card =
            popup::addSprite(this, "jlcoin_lucky_bg.png", engine::Vec2(0.5f * W, cardY), 0, kCardTag)) {
        cardW = card->getContentSize().width;
        cardH = card->getContentSize().height;
    }
    const engine::Size coins = popup::imageSize("caisuccess_coin_bg.png");
    popup::addSprite(this, "caisuccess_coin_bg.png", engine::Vec2(0.5f * W, cardY), 0, kCoinPictureTag);
    popup::addText(this, "+" + std::to_string(videoMode ? videoGold : kPlainCoins) + "金币", 96,
                   kAmountColour, true, engine::Vec2(0.5f * W, cardY - 0.2f * coins.height), 0, kAmountTag);

    const char* normal = videoMode ? "public_receive_video_btn.png" : "public_receive_btn.png";
    const char* pressed = videoMode ? "public_receive_video_on_btn.png" : "public_receive_on_btn.png";
    const engine::Size b = popup::imageSize(normal);
    const engine::Vec2 mainPos(0.5f * W, cardY - 0.45f * coins.height);
    engine::ControlButton* main = popup::addButton(
        this, normal, pressed, mainPos, [this](engine::Ref*, engine::ControlEvent) { toVideo(); }, 0,
        kMainButtonTag);
    if (!videoMode) {
        // Hidden, it still marks where the coins leave from.
        if (main) main->setVisible(false);
        scheduleOnce([this](float) { receiveCoin(); }, kAutoPayDelay, "receiveCoin");
        return true;
    }
    auto* plain =
        PopupButtons::caption("领取" + std::to_string(kPlainCoins) + "金币", 42, b.width, b.height, [this]() {
            if (paid) return;
            AppSoundUtil::playSound(5);
            receiveCoin();
        });
    plain->setPosition(0.5f * W, mainPos.y - 1.5f * b.height);
    addChild(plain, 0, kPlainButtonTag);
    return true;
}

void CaiPassCoinPopup::onExit() {
    video.release();
    engine::LayerColor::onExit();
}

void CaiPassCoinPopup::toVideo() {
    if (!videoMode) return;
    // One payment per popup: nothing at all, not even the click, once it paid
    // or while a video is out.
    if (paid || !showing.begin()) return;
    AppSoundUtil::playSound(5);
    engine::Analytics::event(videoAnalyticsEvent());
    video.claim();
    RewardVideoUtil::getInstance()->showVideoReward();
}

void CaiPassCoinPopup::receiveCoin() {
    // A video still out does not stop the plain coins (a network that never
    // answers would leave the player no way on); its late result pays nothing.
    if (paid) return;
    pay(kPlainCoins, false);
}

void CaiPassCoinPopup::rewardVideoFinished(bool rewarded, bool verified) {
    if (!showing.answer() || paid) return;
    // A video cut short or not verified leaves paid false, so the plain coins can still be taken.
    if (!(rewarded && verified)) {
        PubMessageBoxUtil::getInstance()->createMessageBox(this, "", "视频没有观看完成");
        return;
    }
    pay(videoGold, true);
    PubUserDefaultUtil::addWitchVideoCount();
}

void CaiPassCoinPopup::pay(int coins, bool byVideo) {
    paid = true;
    showing.closing();
    // The level first: a kill between the two writes costs this reward, never pays it twice.
    const bool raised = storePassedLevel();
    PubUserDefaultUtil::addUserGoldCoin(coins);
    PubHttpRequestUtil::getInstance()->saveGoldCoin(coinEvent(coins, currentLevel(), byVideo));
    if (raised) sendStoredLevel();
    notifyReceive();
    doLuckyCoinAnimi();
}

void CaiPassCoinPopup::doLuckyCoinAnimi() {
    CoinShower::run(this, getChildByTag(kMainButtonTag), getToPos(), nullptr, [this]() {
        // A second report from the shower while the close is pending changes nothing.
        if (isScheduled("close")) return;
        scheduleOnce(
            [this](float) {
                // The listener is told first, because the removal may destroy this popup.
                notifyClose();
                removeFromParentAndCleanup(true);
            },
            kCloseDelay, "close");
    });
}
