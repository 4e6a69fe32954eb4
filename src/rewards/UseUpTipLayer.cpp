#include "rewards/UseUpTipLayer.h"

#include <string>

#include "core/AppConfigParamUtil.h"
#include "core/AppSoundUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/base/Director.h"
#include "engine/platform/Analytics.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Sprite.h"
#include "net/PubHttpRequestUtil.h"
#include "rewards/RewardVideoUtil.h"
#include "ui/common/PopupParts.h"
#include "ui/common/PubMessageBoxUtil.h"
#include "ui/common/ServiceListeners.h"

using engine::Vec2;

namespace {

const engine::Color4B kDim(0, 0, 0, 100);
using popup::kBrown;
constexpr int kClickSound = 5;
constexpr int kTextZ = 4;
constexpr const char* kClose = "toCloseLayerTimer";

}  // namespace

UseUpTipLayer::UseUpTipLayer() : video(rewardVideoListener(this)) {}

UseUpTipLayer::~UseUpTipLayer() = default;

bool UseUpTipLayer::init() {
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    if (!engine::LayerColor::initWithColor(kDim)) return false;
    // Read once, before the buttons are made. createTipUI uses the stored value too, so the texts
    // stay matched to the buttons even if the setting changes while the popup is open.
    spendSwitch = AppConfigParamUtil::getInstance()->isOpenSpendCoin();
    menuCreate();
    return true;
}

void UseUpTipLayer::onExit() {
    // Leaving ends the wait: no answer can reach a popup that is not shown.
    video.release();
    showing.finish();
    engine::LayerColor::onExit();
}

void UseUpTipLayer::menuCreate() {
    popup::swallowTouches(this);
    const float W = visibleSize.width, H = visibleSize.height;
    const engine::Size bg = popup::imageSize("answertip_bg.png");
    bgHeight = bg.height;
    bgWidth = bg.width;
    // With H = 1000 and a panel 400 high the centre is at 650 and the lower edge at 450. The two
    // buttons then stand at 570 and 494; a lone video button stands at 522.
    bgCentreY = 0.65f * H;
    const float w = bgWidth, h = bgHeight, Y = bgCentreY;

    popup::addSprite(this, "answertip_bg.png", Vec2(W / 2, Y));
    auto onVideo = [this](engine::Ref* s, engine::ControlEvent e) { gainTouchDown(s, e); };
    if (spendSwitch) {
        popup::addButton(this, "public_receive_video_small_btn.png", "public_receive_video_small_on_btn.png",
                         Vec2(W / 2, Y - 0.2f * h), onVideo, 0, kVideoButtonTag);
        popup::addButton(
            this, "public_spendcoin_btn.png", "public_spendcoin_on_btn.png", Vec2(W / 2, Y - 0.39f * h),
            [this](engine::Ref* s, engine::ControlEvent e) { spendCoinTouchDown(s, e); }, 0, kSpendButtonTag);
    } else {
        const engine::Size size(popup::imageSize("public_receive_video_btn.png").width,
                                popup::imageSize("public_receive_video_on_btn.png").height);
        popup::addButton(this, "public_receive_video_btn.png", "public_receive_video_on_btn.png",
                         Vec2(W / 2, Y - 0.32f * h), onVideo, 0, kVideoButtonTag, size);
    }
    popup::addCornerClose(
        this, "answertip_colse_btn.png", W, Y, w, h,
        [this](engine::Ref* s, engine::ControlEvent e) { closeTouchDown(s, e); }, kCloseButtonTag);
}

void UseUpTipLayer::createTipUI(int tipKind) {
    kind = tipKind;
    const float W = visibleSize.width, h = bgHeight, Y = bgCentreY;
    const float e = spendSwitch ? 20 : 0;
    const bool filters = kind == kKindFilters;
    popup::addText(this, filters ? "筛选用完了!" : "提示用完了!", 40, kBrown, true,
                   Vec2(W / 2, Y + 0.35f * h + e), kTextZ);
    popup::addText(this, filters ? "观看视频可领取筛选" : "观看视频可领取提示", 30, kBrown, true,
                   Vec2(W / 2, Y + 0.2f * h + e), kTextZ);
    const char* iconImage = filters ? "caiplay_filter_btn.png" : "jlplay_tip_btn.png";
    const engine::Size icon = popup::imageSize(iconImage);
    const float iconY = Y - 0.1f * icon.height + e;
    if (auto* sprite = popup::addSprite(this, iconImage, Vec2(W / 2 - 0.6f * icon.width, iconY)))
        sprite->setScale(filters ? 0.8f : 1.0f);
    popup::addSprite(this, "answertip_num.png", Vec2(W / 2 + 0.5f * icon.width, iconY));
}

void UseUpTipLayer::gainTouchDown(engine::Ref*, engine::ControlEvent) {
    if (!showing.begin()) return;
    AppSoundUtil::playSound(kClickSound);
    engine::Analytics::event("Watch_thevideo_to_get_tips");
    // Must come before the show: RewardVideoUtil reports to whichever listener it holds when the
    // news arrives, and tells nobody when it holds none.
    video.claim();
    RewardVideoUtil::getInstance()->showVideoReward();
}

void UseUpTipLayer::rewardVideoFinished(bool rewarded, bool verified) {
    if (!showing.answer()) return;
    // A video that paid nothing leaves the popup open under the message, and the delegate is not
    // told.
    if (!(rewarded && verified)) {
        PubMessageBoxUtil::getInstance()->createMessageBox(this, "", "视频没有观看完成");
        return;
    }
    gainedAndClose();
}

void UseUpTipLayer::spendCoinTouchDown(engine::Ref*, engine::ControlEvent) {
    // Once only: the popup stays for 0.2 s after paying, long enough for a
    // second tap. A video still out does not block it: paying closes the
    // popup, and the video's late answer then finds it closing.
    if (showing.isClosing()) return;
    AppSoundUtil::playSound(kClickSound);
    if (PubUserDefaultUtil::getUserGoldCoin() <= kSpendCost - 1) {
        PubMessageBoxUtil::getInstance()->createMessageBox(this, "", "金币不足！");
        return;
    }
    PubUserDefaultUtil::addUserGoldCoin(-kSpendCost);
    GoldcoinEventInfo info;
    info.goldcoin = -kSpendCost;
    info.event_id = 3;
    info.event_name = "花费金币得到提示";
    PubHttpRequestUtil::getInstance()->saveGoldCoin(info);
    gainedAndClose();
}

void UseUpTipLayer::gainedAndClose() {
    // Set before the delegate runs, so that whatever it triggers already finds this popup closing.
    showing.closing();
    if (delegate) delegate->useUpTipLayerGainTipSuccess(kind);
    scheduleOnce([this](float dt) { toCloseLayerTimer(dt); }, kCloseDelay, kClose);
}

// Does not ask the guard first, so the player can leave even while a video is awaited; onExit then
// gives up the listener slot.
void UseUpTipLayer::closeTouchDown(engine::Ref*, engine::ControlEvent) {
    AppSoundUtil::playSound(kClickSound);
    showing.closing();
    // Removal is left to a timer, so the button is not destroyed while its own callback is still
    // running.
    scheduleOnce([this](float dt) { toCloseLayerTimer(dt); }, kCloseDelay, kClose);
}

void UseUpTipLayer::toCloseLayerTimer(float) {
    // The parent may hold the last reference, so no member may be touched after this call.
    removeFromParentAndCleanup(true);
}
