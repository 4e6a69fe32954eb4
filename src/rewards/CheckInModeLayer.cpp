#include "rewards/CheckInModeLayer.h"

#include <string>

#include "core/AppCommentUtil.h"
#include "core/AppSoundUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/base/Director.h"
#include "engine/platform/Analytics.h"
#include "engine/ui/ControlButton.h"
#include "net/PubHttpRequestUtil.h"
#include "rewards/RewardVideoUtil.h"
#include "ui/common/PopupParts.h"
#include "ui/common/PubToastUtil.h"
#include "ui/common/ServiceListeners.h"

using engine::Vec2;

namespace {

const engine::Color4B kClear(0, 0, 0, 0);
using popup::kBrown;
using popup::kWhite;
constexpr int kClickSound = 5;
constexpr int kTextZ = 4;

struct ModeItem {
    const char* card;
    const char* coinPicture;
    const char* button;
    const char* buttonOn;
    int tag;
};
// The order counts: entry 0 is the general way and entry 1 the high one, matching k - 1 in
// modeItemCreate, where k also picks the handler.
const ModeItem kItems[2] = {
    {"signin/signin_mode_general_bg.png", "signin/signin_mode_gold.png", "signin/signin_general_btn.png",
     "signin/signin_general_on_btn.png", CheckInModeLayer::kGeneralButtonTag},
    {"signin/signin_mode_high_bg.png", "signin/singin_mode_gold_more.png", "signin/signin_high_btn.png",
     "signin/signin_high_on_btn.png", CheckInModeLayer::kHighButtonTag},
};

}  // namespace

CheckInModeLayer::CheckInModeLayer() : video(rewardVideoListener(this)) {}

CheckInModeLayer::~CheckInModeLayer() = default;

// Draws up to 90 double the coins, 91 to 97 triple them and 98 to 100 give four times; a draw
// above 100 falls back to 2. For 50 coins, a draw of 95 pays 150.
int CheckInModeLayer::highFactor(int r) {
    if (r <= 90) return 2;
    if (r <= 97) return 3;
    if (r <= 100) return 4;
    return 2;
}

bool CheckInModeLayer::init() {
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    if (!engine::LayerColor::initWithColor(kClear)) return false;
    // Holds until modeItemCreate brings the real amount of the day.
    coins = 30;
    menuCreate();
    return true;
}

void CheckInModeLayer::onExit() {
    // Leaving ends the wait: no answer can reach a popup that is not shown.
    video.release();
    showing.finish();
    engine::LayerColor::onExit();
}

void CheckInModeLayer::menuCreate() {
    popup::swallowTouches(this);
    const float W = visibleSize.width, H = visibleSize.height;
    const engine::Size bg = popup::imageSize("signin/signin_bg.png");
    bgHeight = bg.height;
    bgWidth = bg.width;
    bgCentreY = H - 0.65f * bgHeight;
    const float w = bgWidth, h = bgHeight, Y = bgCentreY;
    popup::addSprite(this, "signin/signin_bg.png", Vec2(W / 2, Y));
    popup::addText(this, "提示：签到方式只能选择一种", 32, kBrown, false, Vec2(W / 2, Y - 0.4f * h), kTextZ);
    popup::addCornerClose(
        this, "public_close2_btn.png", W, Y, w, h,
        [this](engine::Ref* s, engine::ControlEvent e) { closeTouchDown(s, e); }, kCloseButtonTag);
}

void CheckInModeLayer::modeItemCreate(int dayCoins) {
    coins = dayCoins;
    const float W = visibleSize.width, w = bgWidth, h = bgHeight, Y = bgCentreY;
    const float x0 = (W - w) / 2 + 0.15f * w, y0 = Y + 0.15f * h;
    for (int k = 1; k <= 2; ++k) {
        const ModeItem& item = kItems[k - 1];
        const engine::Size card = popup::imageSize(item.card);
        const float l = card.width, t = card.height;
        // The centres are 1.5 card widths apart, at x0 + 0.5 l and x0 + 2 l, which leaves half a
        // card between the two.
        const float x = x0 + 0.5f * l + 1.5f * l * (k - 1), y = y0;
        popup::addSprite(this, item.card, Vec2(x, y));
        if (k == 2) popup::addText(this, "推荐", 34, kWhite, true, Vec2(x, y + 0.32f * t), kTextZ);
        popup::addSprite(this, item.coinPicture, Vec2(x, y - 0.05f * t));
        std::string amount = "+ " + std::to_string(coins);
        // For 50 coins the cards read "+ 50" and "+ 50-200". The 4 is the largest value of
        // highFactor and has to change with it.
        if (k == 2) amount += "-" + std::to_string(4 * coins);
        popup::addText(this, amount, 34, kBrown, true, Vec2(x, y - 0.35f * t), kTextZ);
        const float bh = popup::imageSize(item.button).height;
        popup::addButton(
            this, item.button, item.buttonOn, Vec2(x, y - 0.5f * t - 0.8f * bh),
            [this, k](engine::Ref* s, engine::ControlEvent e) {
                if (k == 1)
                    generalTouchDown(s, e);
                else
                    highTouchDown(s, e);
            },
            0, item.tag);
    }
}

void CheckInModeLayer::generalTouchDown(engine::Ref*, engine::ControlEvent) {
    // One check-in a day, by one way. A high video still out does not block
    // it: checking in closes the choice, and the video's late answer then
    // finds it closing and pays nothing.
    if (showing.isClosing()) return;
    AppSoundUtil::playSound(kClickSound);
    showing.closing();
    if (delegate) delegate->checkInModeLayerGeneral();
}

void CheckInModeLayer::highTouchDown(engine::Ref*, engine::ControlEvent) {
    // Tests and occupies the guard in one step, so a second tap starts no second video.
    if (!showing.begin()) return;
    AppSoundUtil::playSound(kClickSound);
    engine::Analytics::event("Watch_thevideo_to_get_signingold");
    // The listener slot is claimed before the show is requested, so that the answer finds this
    // layer.
    video.claim();
    RewardVideoUtil::getInstance()->showVideoReward();
}

void CheckInModeLayer::rewardVideoFinished(bool rewarded, bool verified) {
    if (!showing.answer()) return;
    // An unfinished or unverified video pays and records nothing, and the delegate is not called,
    // so the dialog stays open.
    if (!(rewarded && verified)) {
        PubToastUtil::showToast("视频没有观看完成!");
        return;
    }
    showing.closing();
    const int r = static_cast<int>(AppCommentUtil::getRandNum(1, 100));
    const int total = coins * highFactor(r);
    // The credit is made here, before the delegate is told; its checkInModeLayerHigh only records
    // the day and passes the total on.
    PubUserDefaultUtil::addUserGoldCoin(total);
    GoldcoinEventInfo info;
    info.goldcoin = total;
    info.event_id = 6;
    info.event_name = "高级签到翻倍奖励";
    PubHttpRequestUtil::getInstance()->saveGoldCoin(info);
    if (delegate) delegate->checkInModeLayerHigh(total);
}

void CheckInModeLayer::closeTouchDown(engine::Ref*, engine::ControlEvent) {
    AppSoundUtil::playSound(kClickSound);
    showing.closing();
    if (delegate) delegate->checkInModeLayerClose();
}
