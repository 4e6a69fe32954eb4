/*
 * Shows the coins of a check-in and, with the offer, runs one path from tap to credit. A ticker
 * cycles the displayed factor until a tap stops it and draws the one that counts; after a delay
 * the rewarded video is shown, and a rewarded, verified viewing credits the coins times that
 * factor. The showing guard spans the path from tap to answer, so a second tap in between starts
 * nothing. createReceiveUI must follow init, which sets the screen size the layout is computed
 * from and would reset the coins.
 */
#include "rewards/CheckInDoubleLayer.h"

#include <string>

#include "core/AppCommentUtil.h"
#include "core/AppSoundUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/base/Director.h"
#include "engine/platform/Analytics.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "net/PubHttpRequestUtil.h"
#include "rewards/CheckInModeLayer.h"
#include "rewards/RewardVideoUtil.h"
#include "ui/common/PopupParts.h"
#include "ui/common/PubToastUtil.h"
#include "ui/common/ServiceListeners.h"

using engine::Vec2;

namespace {

const engine::Color4B kDim(0, 0, 0, 200);
constexpr int kClickSound = 5;
// Keys of the scheduled callbacks; the ticker is stopped by the same key it was started with.
constexpr const char* kTicker = "changeNum";
constexpr const char* kVideo = "showRewardVideoAd";
constexpr const char* kClose = "toCloseLayerTimer";

}  // namespace

CheckInDoubleLayer::CheckInDoubleLayer() : video(rewardVideoListener(this)) {}

CheckInDoubleLayer::~CheckInDoubleLayer() = default;

bool CheckInDoubleLayer::init() {
    if (!engine::LayerColor::initWithColor(kDim)) return false;
    popup::swallowTouches(this);
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    factor = 2;
    coins = 30;
    paid = false;
    return true;
}

void CheckInDoubleLayer::onExit() {
    // Leaving ends the wait: no answer can reach a popup that is not shown.
    video.release();
    showing.finish();
    engine::LayerColor::onExit();
}

void CheckInDoubleLayer::createReceiveUI(int checkInCoins, bool offer) {
    coins = checkInCoins;
    withDouble = offer;
    // Comes first, since it sets the background's size and centre, from which the positions below
    // are computed.
    spriteCreate(offer);
    const float W = visibleSize.width, w = bgWidth, h = bgHeight, Y = bgCentreY;
    const Vec2 headline =
        offer ? Vec2(W / 2 + 0.02f * w, Y + 0.4f * h) : Vec2(W / 2 + 0.06f * w, Y + 0.05f * h);
    popup::addText(this, "获得签到奖励" + std::to_string(coins) + "金币", 36, popup::kWhite, true, headline);
    popup::addBalanceRow(this, W, w, Y - (offer ? 0.42f : 0.38f) * h);
    if (offer) schedule([this](float dt) { changeNum(dt); }, kTicker, kTickSeconds);
}

void CheckInDoubleLayer::spriteCreate(bool offer) {
    const float W = visibleSize.width, H = visibleSize.height;
    const char* background = offer ? "signin/signin_gold_bg.png" : "signin/signin_gold_small_bg.png";
    const engine::Size bg = popup::imageSize(background);
    bgHeight = bg.height;
    bgWidth = bg.width;
    // A screen 1280 high and a background 800 high give 1280 - 520 = 760.
    bgCentreY = H - 0.65f * bgHeight;
    const float w = bgWidth, h = bgHeight, Y = bgCentreY;

    popup::addSprite(this, background, Vec2(W / 2, Y));
    popup::addSprite(this, "jlreceive_coin.png", Vec2(W / 2 - 0.35f * w, Y + (offer ? 0.4f : 0.05f) * h));
    if (offer) {
        popup::addDoubleOffer(this,
                              {"signin/signin_double_bg.png", "signin/signin_double_btn.png",
                               "signin/signin_double_on_btn.png", "signin/signin_double_tip.png"},
                              W, Y, w, h, factor, kFactorTag, kDoubleButtonTag,
                              [this](engine::Ref* s, engine::ControlEvent e) { receiveTouchDown(s, e); });
    }
    popup::addCornerClose(
        this, "public_close_btn.png", W, Y, w, h,
        [this](engine::Ref* s, engine::ControlEvent e) { closeTouchDown(s, e); }, kCloseButtonTag);
}

// Shows the factor, then moves it on: 2, 3, 4, then 2 again. Between ticks the field is thus one
// step ahead of the label, and setDoubleNumRand has to set both.
void CheckInDoubleLayer::changeNum(float) {
    if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(kFactorTag)))
        label->setString(std::to_string(factor));
    factor = factor < 4 ? factor + 1 : 2;
}

void CheckInDoubleLayer::receiveTouchDown(engine::Ref*, engine::ControlEvent) {
    // Also the 0.5 s before the video counts as outstanding.
    if (!showing.isFree()) return;
    AppSoundUtil::playSound(kClickSound);
    // A tap after a failed video passes this check and draws a new factor; only a credited video
    // ends the offer.
    if (paid) {
        PubToastUtil::showToast("您已领取过签到翻倍奖励!");
        return;
    }
    showing.begin();
    setDoubleNumRand();
    scheduleOnce([this](float dt) { showRewardVideoAd(dt); }, kVideoDelay, kVideo);
}

void CheckInDoubleLayer::setDoubleNumRand() {
    // Stopped before the draw, as the next tick would move the factor that rewardVideoFinished
    // multiplies by. The ticker stays stopped even if the video fails.
    unschedule(kTicker);
    factor = CheckInModeLayer::highFactor(static_cast<int>(AppCommentUtil::getRandNum(1, 100)));
    if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(kFactorTag)))
        label->setString(std::to_string(factor));
}

void CheckInDoubleLayer::showRewardVideoAd(float) {
    // Closed, or left and come back, since the tap: no video nobody waits for.
    if (!showing.isBusy() || showing.isClosing()) return;
    engine::Analytics::event("Watch_thevideo_to_get_signingold");
    video.claim();
    RewardVideoUtil::getInstance()->showVideoReward();
}

void CheckInDoubleLayer::rewardVideoFinished(bool rewarded, bool verified) {
    // An answer that no showing awaits is dropped before it can raise a toast or credit coins.
    if (!showing.answer()) return;
    if (!(rewarded && verified)) {
        PubToastUtil::showToast("视频没有观看完成!");
        return;
    }
    paid = true;
    // This comes on top of the check-in's own coins: 30 coins at factor 3 credit 90 more.
    const int total = coins * factor;
    PubUserDefaultUtil::addUserGoldCoin(total);
    GoldcoinEventInfo info;
    info.goldcoin = total;
    info.event_id = 6;
    info.event_name = "超级签到翻倍奖励";
    PubHttpRequestUtil::getInstance()->saveGoldCoin(info);
    PubToastUtil::showToast("您已获得" + std::to_string(total) + "金币");
    // Runs after the credit, so that the row is refreshed from the new balance.
    updateValue();
}

void CheckInDoubleLayer::updateValue() {
    popup::updateBalanceRow(this);
}

void CheckInDoubleLayer::closeTouchDown(engine::Ref*, engine::ControlEvent) {
    AppSoundUtil::playSound(kClickSound);
    showing.closing();
    scheduleOnce([this](float dt) { toCloseLayerTimer(dt); }, kCloseDelay, kClose);
}

void CheckInDoubleLayer::toCloseLayerTimer(float) {
    // May destroy this popup, so nothing after it may touch a member.
    removeFromParentAndCleanup(true);
}
