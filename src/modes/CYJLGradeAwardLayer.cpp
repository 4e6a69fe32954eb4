/*
 * Pays a grade's coins at most once, either at a tap or after a rewarded video, and then closes.
 * toReceive pays directly, while toVideo starts the video and rewardVideoFinished takes its
 * result. Both paths set paid, credit the coins, tell the delegate and end in closeLater. The paid
 * flag and the showing guard are shared by these handlers to keep taps and video results from
 * overlapping. setGadeInfo has to come before createInfoUI, which reads the amount and the kind of
 * button from the grade.
 */
#include "modes/CYJLGradeAwardLayer.h"

#include <string>

#include "core/AppSoundUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/base/Director.h"
#include "engine/platform/Analytics.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "net/PubHttpRequestUtil.h"
#include "rewards/RewardVideoUtil.h"
#include "ui/common/GameFont.h"
#include "ui/common/PopupParts.h"
#include "ui/common/PubMessageBoxUtil.h"
#include "ui/common/ServiceListeners.h"

namespace {

const engine::Color4B kRed(228, 38, 0, 255);

engine::Label* redLabel(const std::string& text, float size) {
    auto* l = engine::Label::createWithTTF(text, GAME_FONT_FILE, size, engine::Size::ZERO,
                                           engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    if (l) {
        l->setBold(true);
        l->setTextColor(kRed);
    }
    return l;
}

}  // namespace

CYJLGradeAwardLayer::CYJLGradeAwardLayer() : video(rewardVideoListener(this)) {}

bool CYJLGradeAwardLayer::init() {
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    return engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 200));
}

void CYJLGradeAwardLayer::onExit() {
    // The video slot is given up as the layer leaves the scene, before the base class does its own
    // exit work.
    video.release();
    engine::LayerColor::onExit();
}

void CYJLGradeAwardLayer::createInfoUI() {
    popup::swallowTouches(this);
    const float W = visibleSize.width, H = visibleSize.height;
    if (auto* bg = engine::Sprite::create("public_award_bg.png")) {
        bg->setPosition(0.5f * W, 0.6f * H);
        addChild(bg, 0, kBackgroundTag);
        bgW = bg->getContentSize().width;
        bgH = bg->getContentSize().height;
        bgY = bg->getPositionY();
    }
    if (auto* title = redLabel("普级奖励", 48)) {
        title->setPosition(0.5f * W, bgY + 0.15f * bgH);
        addChild(title, 0, kTitleTag);
    }
    if (auto* amount = redLabel(std::to_string(gradeInfo.gold_coin), 88)) {
        amount->setPosition(0.5f * W, bgY - 0.009f * bgH);
        addChild(amount, 0, kAmountTag);
    }
    // The flag picks one of two buttons that share a place and a tag, so a lookup by kReceiveTag
    // finds whichever was built.
    const bool forVideo = gradeInfo.watch_video == 1;
    const engine::Vec2 receiveAt(0.5f * W, bgY - 0.32f * bgH);
    if (forVideo)
        popup::addButton(
            this, "public_receive_video_btn.png", "public_receive_video_on_btn.png", receiveAt,
            [this](engine::Ref*, engine::ControlEvent) { toVideo(); }, 0, kReceiveTag);
    else
        popup::addButton(
            this, "public_receive_btn.png", "public_receive_on_btn.png", receiveAt,
            [this](engine::Ref*, engine::ControlEvent) { toReceive(); }, 0, kReceiveTag);
    const engine::Size c = popup::imageSize("public_close_btn.png");
    // The button sits inside the background's upper right part: with bgW 600 and an image 50 wide,
    // its centre is 210 - 40 = 170 right of the middle.
    popup::addButton(
        this, "public_close_btn.png", "",
        engine::Vec2(0.5f * W + 0.35f * bgW - 0.8f * c.width, bgY + 0.35f * bgH - 0.8f * c.height),
        [this](engine::Ref*, engine::ControlEvent) { toClose(); }, 0, kCloseTag);
}

// Credits the stored balance and reports the same amount to the server. The parameter hides the
// member of the same name and changes nothing but the event's text.
void CYJLGradeAwardLayer::addUserGoldCoin(bool video) {
    PubUserDefaultUtil::addUserGoldCoin(gradeInfo.gold_coin);
    GoldcoinEventInfo event;
    event.goldcoin = gradeInfo.gold_coin;
    event.levelid = gradeInfo.beginnum;
    event.leveltype = 1;
    event.event_id = 5;
    event.event_name = video ? "看视频获得晋级奖励" : "晋级奖励";
    PubHttpRequestUtil::getInstance()->saveGoldCoin(event);
}

void CYJLGradeAwardLayer::closeLater() {
    showing.closing();
    // A removal that is already scheduled is left alone, so calling this twice does not restart
    // the delay.
    if (!isScheduled("close"))
        scheduleOnce([this](float) { removeFromParentAndCleanup(true); }, 0.2f, "close");
}

void CYJLGradeAwardLayer::toReceive() {
    if (paid || !showing.isFree()) return;
    AppSoundUtil::playSound(5);
    // Set before the coins are credited and the delegate is called, so a call that comes back in
    // from there is turned away by the first test.
    paid = true;
    addUserGoldCoin(false);
    if (delegate) delegate->cyjlgradeAwardLayerGainSuccess(gradeInfo.gold_coin);
    closeLater();
}

void CYJLGradeAwardLayer::toVideo() {
    // paid is tested first, so begin() is not reached once the reward has been given.
    if (paid || !showing.begin()) return;
    AppSoundUtil::playSound(5);
    engine::Analytics::event("Watch_thevideo_to_get_gradegold");
    // The slot is claimed before the video starts, so that this popup is the listener when the
    // result comes.
    video.claim();
    RewardVideoUtil::getInstance()->showVideoReward();
}

void CYJLGradeAwardLayer::rewardVideoFinished(bool rewarded, bool verified) {
    // Only the video this popup asked for, and only while it is not closing.
    if (!showing.answer() || paid) return;
    // Both flags are needed. If either is false, paid stays false and the popup stays open.
    if (!(rewarded && verified)) {
        PubMessageBoxUtil::getInstance()->createMessageBox(this, "", "视频没有观看完成");
        return;
    }
    paid = true;
    addUserGoldCoin(true);
    if (delegate) delegate->cyjlgradeAwardLayerGainSuccess(gradeInfo.gold_coin);
    closeLater();
    PubUserDefaultUtil::addWitchVideoCount();
}

void CYJLGradeAwardLayer::toClose() {
    AppSoundUtil::playSound(5);
    // After a payment the popup is already closing, so the delegate does not hear a close on top
    // of the success.
    if (showing.isClosing()) return;
    if (delegate) delegate->cyjlgradeAwardLayerGainClose();
    closeLater();
}
