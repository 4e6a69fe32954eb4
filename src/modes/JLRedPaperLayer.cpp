#include "modes/JLRedPaperLayer.h"

#include <string>

#include "core/AppSoundUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/base/Director.h"
#include "engine/platform/Analytics.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "modes/ChengyuJLPlayManager.h"
#include "modes/common/CoinShower.h"
#include "modes/common/PopupButtons.h"
#include "net/PubHttpRequestUtil.h"
#include "rewards/RewardVideoUtil.h"
#include "ui/common/GameFont.h"
#include "ui/common/PopupParts.h"
#include "ui/common/PubMessageBoxUtil.h"
#include "ui/common/ServiceListeners.h"

JLRedPaperLayer::JLRedPaperLayer() : video(rewardVideoListener(this)) {}

bool JLRedPaperLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 200))) return false;
    popup::swallowTouches(this);
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    const float W = visibleSize.width, H = visibleSize.height;
    ChengyuJLPlayManager* model = ChengyuJLPlayManager::getInstance();
    // The amount is fixed once here, so the label shows the same number that is credited later.
    gold = model->getCoinWithConfig("redPaper", model->getCurrLevelNum());

    if (auto* card = engine::Sprite::create("jlcoin_lucky_bg.png")) {
        card->setPosition(0.5f * W, 0.6f * H);
        addChild(card, 0, kCardTag);
        cardW = card->getContentSize().width;
        cardH = card->getContentSize().height;
        cardY = card->getPositionY();
    }
    // The buttons hang below this height in parts of the money picture. With cardY = 768 and a
    // picture 400 high, the video button sits at 676 and the give-up caption at 608.
    float pictureY = cardY, pictureH = 0;
    if (auto* money = engine::Sprite::create("public_money_bg.png")) {
        money->setPosition(0.5f * W, cardY);
        addChild(money, 0, kMoneyTag);
        const engine::Size m = money->getContentSize();
        pictureH = m.height;
        if (auto* coin = engine::Sprite::create("public_coin.png")) {
            coin->setPosition(0.35f * m.width, 0.5f * m.height);
            money->addChild(coin);
        }
        if (auto* amount = engine::Label::createWithTTF(
                "+" + std::to_string(gold) + "金币", GAME_FONT_FILE, 58, engine::Size::ZERO,
                engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER)) {
            amount->setBold(true);
            amount->setTextColor(engine::Color4B(255, 255, 255, 255));
            amount->setPosition(0.55f * m.width, 0.5f * m.height);
            money->addChild(amount, 1, 1);
        }
    }
    // The caption below takes this size too, which gives it the same width and height as the video
    // button.
    const engine::Size buttonSize = popup::imageSize("public_receive_video_btn.png");
    popup::addButton(
        this, "public_receive_video_btn.png", "public_receive_video_on_btn.png",
        engine::Vec2(0.5f * W, pictureY - 0.23f * pictureH),
        [this](engine::Ref*, engine::ControlEvent) { toVideo(); }, 0, kVideoTag);
    auto* giveUp =
        PopupButtons::caption("放弃奖励", 42, buttonSize.width, buttonSize.height, [this]() { toGiveUp(); });
    giveUp->setPosition(0.5f * W, pictureY - 0.4f * pictureH);
    addChild(giveUp, 0, kGiveUpTag);
    return true;
}

void JLRedPaperLayer::onExit() {
    // The listener was built from this popup, so the slot is let go when the popup leaves the
    // scene.
    video.release();
    engine::LayerColor::onExit();
}

void JLRedPaperLayer::toVideo() {
    // One payment per popup: nothing at all, not even the click, while a video
    // is out or once it paid.
    if (paid || !showing.begin()) return;
    AppSoundUtil::playSound(5);
    engine::Analytics::event("Watch_thevideo_to_get_jlpassgold");
    // The slot is claimed before the video starts, so that the result finds this popup as its
    // listener.
    video.claim();
    RewardVideoUtil::getInstance()->showVideoReward();
}

void JLRedPaperLayer::toGiveUp() {
    AppSoundUtil::playSound(5);
    showing.closing();
    // The shared "close" key means a second tap, or a shower ending meanwhile, does not schedule
    // another removal.
    if (!isScheduled("close"))
        scheduleOnce([this](float) { removeFromParentAndCleanup(true); }, 0.2f, "close");
}

void JLRedPaperLayer::rewardVideoFinished(bool rewarded, bool verified) {
    // Only the video this popup asked for, and only while it is not closing.
    if (!showing.answer() || paid) return;
    if (!(rewarded && verified)) {
        PubMessageBoxUtil::getInstance()->createMessageBox(this, "", "视频没有观看完成");
        return;
    }
    paid = true;
    showing.closing();
    // The level first: a kill after the credit must not offer this red paper again.
    const bool raised = ChengyuJLPlayManager::getInstance()->storePassedLevel();
    PubUserDefaultUtil::addUserGoldCoin(gold);
    GoldcoinEventInfo event;
    event.goldcoin = gold;
    event.levelid = ChengyuJLPlayManager::getInstance()->getCurrLevelNum();
    event.leveltype = 1;
    event.event_id = 1;
    event.event_name = "成语接龙看视频奖励";
    PubHttpRequestUtil::getInstance()->saveGoldCoin(event);
    if (raised) ChengyuJLPlayManager::getInstance()->sendStoredLevel();
    if (delegate) delegate->jlredPaperLayerReceive();
    doLuckyCoinAnimi();
    PubUserDefaultUtil::addWitchVideoCount();
}

// The coins fly from the video button to toPos, which the owner has to set beforehand. Removal
// waits until the shower reports its end, plus 0.5 s.
void JLRedPaperLayer::doLuckyCoinAnimi() {
    CoinShower::run(this, getChildByTag(kVideoTag), getToPos(), nullptr, [this]() {
        if (!isScheduled("close"))
            scheduleOnce([this](float) { removeFromParentAndCleanup(true); }, 0.5f, "close");
    });
}
