/*
 * Shows the coins just won and offers a multiple of them for a rewarded video. A ticker runs the
 * multiplier label until the player taps; the tap stops it, draws the final multiplier and starts
 * the video, and rewardVideoFinished pays the product. The guard named showing admits one video at
 * a time, while paid refuses another once the reward has been given. Initialisation comes first,
 * then createReceiveUI, which needs the measured background and replaces the default coins.
 */
#include "rewards/PubReceiveCoinLayer.h"

#include <algorithm>
#include <string>

#include "core/AppCommentUtil.h"
#include "core/AppConfigParamUtil.h"
#include "core/AppSoundUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/base/Director.h"
#include "engine/platform/Analytics.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "hub/QozCaiPlayManager.h"
#include "modes/ChengyuCaiPlayManager.h"
#include "modes/ChengyuJLPlayManager.h"
#include "net/PubHttpRequestUtil.h"
#include "rewards/RewardVideoUtil.h"
#include "ui/common/PopupParts.h"
#include "ui/common/PubMessageBoxUtil.h"
#include "ui/common/ServiceListeners.h"

using engine::Vec2;

namespace {

const engine::Color4B kDim(0, 0, 0, 200);
constexpr int kClickSound = 5;
constexpr const char* kTicker = "changeNum";
constexpr const char* kClose = "toCloseLayerTimer";
constexpr int kLowestMultiplier = 3;

// The cycling and the draw both run up to this. A maximum of 0 or less
// would pay nothing for a watched video, or take coins: it counts as 3.
int maxMultiplier() {
    const int max = AppConfigParamUtil::getInstance()->getMaxDoubleCoinNum();
    return max <= 0 ? kLowestMultiplier : max;
}

}  // namespace

PubReceiveCoinLayer::PubReceiveCoinLayer() : video(rewardVideoListener(this)) {}

PubReceiveCoinLayer::~PubReceiveCoinLayer() = default;

bool PubReceiveCoinLayer::init() {
    if (!engine::LayerColor::initWithColor(kDim)) return false;
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    popup::swallowTouches(this);
    // These defaults overwrite earlier values, so the kind of level and the coins have to be set
    // after init.
    isCaiLevel = 0;
    baseCoins = 25;
    multiplier = 0;
    spriteCreate();
    startTicker();
    return true;
}

void PubReceiveCoinLayer::onExit() {
    // Leaving ends the wait: no answer can reach a popup that is not shown.
    video.release();
    showing.finish();
    engine::LayerColor::onExit();
}

void PubReceiveCoinLayer::spriteCreate() {
    const float W = visibleSize.width, H = visibleSize.height;
    const engine::Size bg = popup::imageSize("receive/receive_gold_bg.png");
    bgHeight = bg.height;
    bgWidth = bg.width;
    bgCentreY = H - 0.65f * bgHeight;
    const float w = bgWidth, h = bgHeight, Y = bgCentreY;

    popup::addSprite(this, "receive/receive_gold_bg.png", Vec2(W / 2, Y));
    popup::addSprite(this, "jlreceive_coin.png", Vec2(W / 2 - 0.35f * w, Y + 0.4f * h));
    popup::addDoubleOffer(this,
                          {"receive/receive_double_bg.png", "receive/receive_double_btn.png",
                           "receive/receive_double_on_btn.png", "receive/receive_double_tip.png"},
                          W, Y, w, h, multiplier, kMultiplierTag, kDoubleButtonTag,
                          [this](engine::Ref* s, engine::ControlEvent e) { receiveTouchDown(s, e); });
    popup::addCornerClose(
        this, "public_close_btn.png", W, Y, w, h,
        [this](engine::Ref* s, engine::ControlEvent e) { closeTouchDown(s, e); }, kCloseButtonTag);
}

void PubReceiveCoinLayer::createReceiveUI(int coins) {
    // Kept as the base of the later payment, so the amount shown and the amount multiplied are the
    // same.
    baseCoins = coins;
    const float W = visibleSize.width, w = bgWidth, h = bgHeight, Y = bgCentreY;
    popup::addText(this, "获得" + std::to_string(coins) + "金币", 36, popup::kWhite, true,
                   Vec2(W / 2 + 0.02f * w, Y + 0.4f * h));
    popup::addBalanceRow(this, W, w, Y - 0.42f * h);
}

void PubReceiveCoinLayer::startTicker() {
    schedule([this](float dt) { changeNum(dt); }, kTicker, kTickSeconds);
}

// The label gets the current value before it advances, so it is one step behind the member. With a
// maximum of 5 it shows 0, 1, 2, 3, 4, 5 and then repeats 3, 4, 5.
void PubReceiveCoinLayer::changeNum(float) {
    if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(kMultiplierTag)))
        label->setString(std::to_string(multiplier));
    multiplier += 1;
    if (multiplier > maxMultiplier()) multiplier = kLowestMultiplier;
}

void PubReceiveCoinLayer::receiveTouchDown(engine::Ref*, engine::ControlEvent) {
    // One video at a time, none once closing: a second show could pay twice.
    if (!showing.isFree()) return;
    AppSoundUtil::playSound(kClickSound);
    // Tested before the guard is occupied, because this branch starts no video and no answer would
    // come to free it.
    if (paid) {
        PubMessageBoxUtil::getInstance()->createMessageBox(this, "", "您已领取过超过加倍奖励金币！");
        return;
    }
    showing.begin();
    // The draw precedes the video, so the player sees the multiplier that will be paid.
    setDoubleNumRand();
    doShowRewardVideoAd();
}

void PubReceiveCoinLayer::setDoubleNumRand() {
    // A running ticker would change the multiplier between the draw and the payment. It is not
    // started again after an unfinished video: the label keeps the drawn number, and the next tap
    // draws anew.
    unschedule(kTicker);
    const int max = maxMultiplier();
    int r = static_cast<int>(AppCommentUtil::getRandNum(kLowestMultiplier, static_cast<uint64_t>(max)));
    // The maximum has the last word: if it is 2, the first test raises the draw to 3 and the
    // second brings it down to 2.
    if (r < kLowestMultiplier) r = kLowestMultiplier;
    if (r > max) r = max;
    multiplier = r;
    if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(kMultiplierTag)))
        label->setString(std::to_string(multiplier));
}

void PubReceiveCoinLayer::doShowRewardVideoAd() {
    // The event name follows the kind of level: 1 and 2 have their own, and other values use this
    // one.
    const char* event = "Watch_thevideo_to_get_jldobgold";
    if (isCaiLevel == 1) event = "Watch_thevideo_to_get_caidobgold";
    if (isCaiLevel == 2) event = "Watch_thevideo_to_get_qozdobgold";
    engine::Analytics::event(event);
    // The slot is claimed before the show, so that the answer comes to this popup.
    video.claim();
    RewardVideoUtil::getInstance()->showVideoReward();
}

void PubReceiveCoinLayer::rewardVideoFinished(bool rewarded, bool verified) {
    // Only the answer to this popup's own show counts.
    if (!showing.answer()) return;
    // Nothing is paid and paid stays false, so the reward is still open.
    if (!(rewarded && verified)) {
        PubMessageBoxUtil::getInstance()->createMessageBox(this, "", "视频没有观看完成");
        return;
    }
    paid = true;
    // 25 coins with a multiplier of 4 pay 100; kMaxCredit limits larger products. The same capped
    // amount is credited, reported and shown.
    const int coins = std::min(baseCoins * multiplier, kMaxCredit);
    PubUserDefaultUtil::addUserGoldCoin(coins);

    GoldcoinEventInfo info;
    info.goldcoin = coins;
    info.event_id = 1;
    // The level number comes from the manager of the mode being played. The level type is 2 for
    // the first case, the category's id for the second and 1 otherwise, so each kind must ask its
    // own manager.
    if (isCaiLevel == 1) {
        info.levelid = ChengyuCaiPlayManager::getInstance()->getCurrLevelNum();
        info.leveltype = 2;
        info.event_name = "看图猜成语看视频超倍奖励";
    } else if (isCaiLevel == 2) {
        const SubjectCateInfo category = QozCaiPlayManager::getInstance()->getSubjectCateInfo();
        info.levelid = QozCaiPlayManager::getInstance()->getCurrLevelNum();
        info.leveltype = category.id;
        info.event_name = category.categoryname + "看视频超倍奖励";
    } else {
        info.levelid = ChengyuJLPlayManager::getInstance()->getCurrLevelNum();
        info.leveltype = 1;
        info.event_name = "成语接龙看视频超倍奖励";
    }
    PubHttpRequestUtil::getInstance()->saveGoldCoin(info);

    PubMessageBoxUtil::getInstance()->createMessageBox(this, "", "您已获得" + std::to_string(coins) + "金币");
    // Has to follow the credit, or the balance row would still show the old amount.
    updateValue();
    // Reached only by a rewarded and verified video, so unfinished ones are not counted.
    PubUserDefaultUtil::addWitchVideoCount();
}

void PubReceiveCoinLayer::updateValue() {
    popup::updateBalanceRow(this);
}

void PubReceiveCoinLayer::closeTouchDown(engine::Ref*, engine::ControlEvent) {
    AppSoundUtil::playSound(kClickSound);
    // Blocks the offer at once, because the popup stays on screen until the timer removes it.
    showing.closing();
    scheduleOnce([this](float dt) { toCloseLayerTimer(dt); }, kCloseDelay, kClose);
}

void PubReceiveCoinLayer::toCloseLayerTimer(float) {
    removeFromParentAndCleanup(true);
}
