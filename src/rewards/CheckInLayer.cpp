#include "rewards/CheckInLayer.h"

#include <string>

#include "core/AppCommentUtil.h"
#include "core/AppSoundUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/base/Director.h"
#include "engine/ui/ControlButton.h"
#include "net/PubHttpRequestUtil.h"
#include "ui/common/PopupParts.h"
#include "ui/common/PubToastUtil.h"

using engine::Vec2;

namespace {

const engine::Color4B kDim(0, 0, 0, 200);
using popup::kBrown;
using popup::kWhite;
constexpr int kClickSound = 5;
constexpr int kTextZ = 4;
constexpr int kModeZ = 3;
constexpr const char* kClose = "toCloseLayerTimer";
constexpr int kDayCoins[7] = {30, 40, 50, 70, 90, 100, 120};

}  // namespace

int CheckInLayer::getGeneralCoin(int day) {
    // Day 1 reads index 0 and day 7 index 6; the test keeps other values from indexing outside the
    // table.
    if (day < 1 || day > 7) return kDayCoins[0];
    return kDayCoins[day - 1];
}

bool CheckInLayer::init() {
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    if (!engine::LayerColor::initWithColor(kDim)) return false;
    popup::swallowTouches(this);
    initParams();
    // The background must be measured here first, because dayItemCreate places its cards from
    // bgWidth, bgHeight and bgCentreY.
    menuCreate();
    dayItemCreate();
    return true;
}

void CheckInLayer::initParams() {
    const std::string today = AppCommentUtil::getCurrentDate();
    const std::string last = PubUserDefaultUtil::getLastSigninDate();
    const int n = PubUserDefaultUtil::getSigninCount();
    day = 1;
    todayTaken = false;
    if (last.empty()) return;
    if (last == today) {
        todayTaken = true;
        day = n == 0 || n > 7 ? 1 : n;
    } else if (last == AppCommentUtil::getYesterdayDate()) {
        day = n >= 1 && n <= 6 ? n + 1 : 1;
    }
}

void CheckInLayer::menuCreate() {
    const float W = visibleSize.width, H = visibleSize.height;
    const engine::Size bg = popup::imageSize("signin/signin_bg.png");
    bgHeight = bg.height;
    bgWidth = bg.width;
    // CheckInModeLayer uses the same picture and formula, so change both together or the
    // background jumps when the choice opens.
    bgCentreY = H - 0.65f * bgHeight;
    const float w = bgWidth, h = bgHeight, Y = bgCentreY;
    popup::addSprite(this, "signin/signin_bg.png", Vec2(W / 2, Y));
    popup::addText(this, "每日签到", 40, kBrown, true, Vec2(W / 2, Y + 0.4f * h), kTextZ);
    popup::addCornerClose(
        this, "public_close2_btn.png", W, Y, w, h,
        [this](engine::Ref* s, engine::ControlEvent e) { closeTouchDown(s, e); }, kCloseButtonTag);
    const float bh = popup::imageSize("signin/signin_btn.png").height;
    popup::addButton(
        this, "signin/signin_btn.png", "signin/signin_on_btn.png", Vec2(W / 2, Y - 0.5f * h - 0.8f * bh),
        [this](engine::Ref* s, engine::ControlEvent e) { signTouchDown(s, e); }, 0, kSignButtonTag);
}

void CheckInLayer::dayItemCreate() {
    const float W = visibleSize.width, w = bgWidth, h = bgHeight, Y = bgCentreY;
    // Three cards stand in the upper row and four in the lower, 1.1 card widths apart. The upper
    // row starts half a card further right, so card 1 is at x0 + 0.5 l and card 4 at x0.
    const float x0 = (W - w) / 2 + 0.15f * w, y0 = Y + 0.15f * h;
    for (int i = 1; i <= 7; ++i) {
        const bool current = i == day;
        const char* card = current ? "signin/signin_day_red_bg.png" : "signin/signin_day_bg.png";
        const engine::Size size = popup::imageSize(card);
        const float l = size.width, t = size.height;
        const Vec2 at = i <= 3 ? Vec2(x0 + 0.5f * l + 1.1f * l * (i - 1), y0)
                               : Vec2(x0 + 1.1f * l * (i - 4), y0 - 1.1f * t);
        popup::addSprite(this, card, at, 0, kDayCardTag + i);
        std::string caption = "第" + std::to_string(i) + "天";
        if (current) caption = todayTaken ? "已领取" : "待领取";
        popup::addText(this, caption, 30, kWhite, true, Vec2(at.x, at.y + 0.32f * t), kTextZ);
        popup::addSprite(this, "signin/singin_gold.png", Vec2(at.x, at.y - 0.05f * t));
        popup::addText(this, "+" + std::to_string(getGeneralCoin(i)), 34, kBrown, true,
                       Vec2(at.x, at.y - 0.35f * t), kTextZ);
        // With day 4 due, cards 1 to 3 carry the mark; card 4 gets it only when today's check-in
        // is done.
        if (i < day || (current && todayTaken))
            popup::addSprite(this, "signin/signin_received.png", Vec2(at.x, at.y - 0.04f * t));
    }
}

void CheckInLayer::signTouchDown(engine::Ref*, engine::ControlEvent) {
    if (closing) return;
    AppSoundUtil::playSound(kClickSound);
    if (todayTaken) {
        PubToastUtil::showToast("您已经签到过!");
        return;
    }
    // The cards and buttons make way for the choice; the dimmed layer stays.
    removeAllChildren();
    CheckInModeLayer* mode = CheckInModeLayer::create();
    if (!mode) return;
    mode->setDelegate(this);
    // Needs the sizes measured in the mode layer's init, and passes the day's coins in place of
    // its default.
    mode->modeItemCreate(getGeneralCoin(day));
    addChild(mode, kModeZ, kModeLayerTag);
}

void CheckInLayer::checkInModeLayerGeneral() {
    // The dialog stays 0.2 s after a check-in: never pay a second one.
    if (closing) return;
    const int coins = getGeneralCoin(day);
    PubUserDefaultUtil::addUserGoldCoin(coins);
    GoldcoinEventInfo info;
    info.goldcoin = coins;
    info.event_id = 6;
    info.event_name = "签到奖励";
    PubHttpRequestUtil::getInstance()->saveGoldCoin(info);
    // Sets closing before the delegate is told, so a repeated call from there pays nothing.
    recordCheckIn();
    if (delegate) delegate->checkInLayerToDouble(coins);
}

// The mode layer has already credited and reported these coins; adding them here would pay twice.
void CheckInLayer::checkInModeLayerHigh(int coins) {
    if (closing) return;
    recordCheckIn();
    if (delegate) delegate->checkInLayerToNormal(coins);
}

void CheckInLayer::recordCheckIn() {
    // The date of the taking, not of the opening: a dialog left open over
    // midnight must not store yesterday and be offered again.
    const std::string today = AppCommentUtil::getCurrentDate();
    PubUserDefaultUtil::setLastSigninDate(today);
    PubUserDefaultUtil::setSigninCount(day);
    PubHttpRequestUtil::getInstance()->saveSignin(today, day);
    todayTaken = true;
    closeSoon();
}

void CheckInLayer::checkInModeLayerClose() {
    closeSoon();
}

void CheckInLayer::closeTouchDown(engine::Ref*, engine::ControlEvent) {
    AppSoundUtil::playSound(kClickSound);
    closeSoon();
}

void CheckInLayer::closeSoon() {
    closing = true;
    // The cast gives null when the choice was never opened. Otherwise its buttons are blocked too,
    // for the time until the removal.
    if (auto* mode = dynamic_cast<CheckInModeLayer*>(getChildByTag(kModeLayerTag))) mode->closing();
    scheduleOnce([this](float dt) { toCloseLayerTimer(dt); }, kCloseDelay, kClose);
}

void CheckInLayer::toCloseLayerTimer(float) {
    removeFromParentAndCleanup(true);
}
