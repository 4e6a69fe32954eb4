#include "modes/common/CaiPassScreen.h"

#include "core/AppConfigParamUtil.h"
#include "core/AppSoundUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/base/Director.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Sprite.h"
#include "modes/common/HeadImage.h"
#include "modes/common/PassBalance.h"
#include "modes/common/ModeNavigation.h"
#include "rewards/BannerAdapter.h"
#include "ui/common/PopupParts.h"
#include "ui/common/PubCommentLayer.h"

namespace {

constexpr int kClick = 5;
const engine::Color4B kBrown(154, 94, 0, 255);
constexpr const char* kHeadMask = "main_head_samll_bg.png";

}  // namespace

bool CaiPassScreen::initScreen() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(204, 222, 202, 255))) return false;
    popup::swallowTouches(this);
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    // Runs before createAnswerUI because it sets bgWidth, bgHeight and bgY, from which a subclass
    // can place its answer on the card.
    menuCreate();
    createAnswerUI();
    showCoinReward();
    AppSoundUtil::playSound(2);
    return true;
}

void CaiPassScreen::onEnter() {
    engine::LayerColor::onEnter();
    // Done on each entry, so the balance is also current when the player comes back to this screen
    // from another scene.
    updateValue();
    createUserHeadImage();
    BannerAdapter::getInstance()->requestBanner();
}

void CaiPassScreen::onExit() {
    BannerAdapter::getInstance()->hiddenBanner();
    engine::LayerColor::onExit();
}

void CaiPassScreen::menuCreate() {
    const float W = visibleSize.width, H = visibleSize.height;
    const bool cash = AppConfigParamUtil::getInstance()->isOpenCash();

    if (auto* card = engine::Sprite::create(style.card)) {
        card->setPosition(0.5f * W, 0.69f * H);
        addChild(card, 0, kCardTag);
        bgWidth = card->getContentSize().width;
        bgHeight = card->getContentSize().height;
    }
    // Set even when the card image fails to load. bgHeight is then 0, and the title and the next
    // button still get a place near 0.69H.
    bgY = 0.69f * H;

    const engine::Size head = popup::imageSize(kHeadMask);
    const engine::Vec2 headPos(0.7f * head.width, H - 0.8f * head.height);
    if (cash) {
        popup::addButton(
            this, kHeadMask, "", headPos, [this](engine::Ref*, engine::ControlEvent) { headTouchDown(); }, 0,
            kHeadTag);
        if (auto* coinBg = engine::Sprite::create("main_coin_bg.png")) {
            const engine::Size cb = coinBg->getContentSize();
            const engine::Vec2 coinPos(headPos.x + 0.8f * cb.width, headPos.y);
            coinBg->setPosition(coinPos);
            addChild(coinBg, 0, kCoinBgTag);
            if (auto* icon = engine::Sprite::create("main_coin.png")) {
                icon->setScale(0.66f);
                icon->setPosition(0.2f * icon->getContentSize().width, 0.28f * icon->getContentSize().height);
                coinBg->addChild(icon, 0);
            }
            popup::addButton(
                coinBg, "main_cash_btn.png", "main_cash_on_btn.png",
                engine::Vec2(cb.width, 0.41f * popup::imageSize("main_cash_btn.png").height),
                [this](engine::Ref*, engine::ControlEvent) { doCashTouchDown(); }, 0, kCashTag);
            // The balance is a child of the screen, not of the coin picture, so toCoinTimer can
            // use its position as a target in screen coordinates.
            popup::addText(this, "", 32, kBrown, true, engine::Vec2(coinPos.x, coinPos.y + 0.05f * cb.height),
                           0, kBalanceTag);
        }
        updateValue();
    }

    auto* home = engine::MenuItemImage::create("public_home_btn.png", "public_home_on_btn.png",
                                               [this](engine::Ref*) { touchToHome(); });
    auto* next = engine::MenuItemImage::create(style.nextImage, style.nextPressed,
                                               [this](engine::Ref*) { toNextLevel(); });
    if (home) {
        const float w = home->getContentSize().width;
        // In cash mode the avatar holds the top left corner, so home moves to the right.
        home->setPosition(cash ? W - 0.8f * w : 0.8f * w, headPos.y);
        home->setTag(kHomeItemTag);
    }
    if (next) {
        // With H 1000, a card 400 high and a button 100 high this gives 690 - 200 - 40 = 450. The
        // button's top edge at 500 then reaches 10 over the card's lower edge at 490.
        next->setPosition(0.5f * W, bgY - 0.5f * bgHeight - 0.4f * next->getContentSize().height);
        next->setTag(kNextItemTag);
    }
    if (auto* menu = engine::Menu::create(home, next)) {
        menu->setPosition(0, 0);
        addChild(menu, 1, kMenuTag);
    }
    popup::addText(this, "第" + std::to_string(currentLevel()) + "关", 34, kBrown, true,
                   engine::Vec2(0.5f * W, bgY + 0.22f * bgHeight), 0, kLevelTitleTag);
}

void CaiPassScreen::showCoinReward() {
    if (!AppConfigParamUtil::getInstance()->isOpenCash()) return;
    scheduleOnce([this](float) { toCoinTimer(); }, kCoinPopupDelay, "toCoinTimer");
    const int level = currentLevel();
    // At most one rating popup is planned, and "comment" wins where both rules pick the level. Its
    // 0.3 s delay brings it after the coin popup at 0.2 s.
    if (ruleSelects("comment", level))
        scheduleOnce([this](float) { toComment(false); }, kCommentDelay, "toCommentTimer");
    else if (ruleSelects("enjoy", level))
        scheduleOnce([this](float) { toComment(true); }, kCommentDelay, "toEnjoyTimer");
}

void CaiPassScreen::toCoinTimer() {
    engine::Node* balance = getChildByTag(kBalanceTag);
    const engine::Vec2 target = balance ? balance->getPosition() : engine::Vec2::ZERO;
    if (engine::Node* popup = createCoinPopup(target)) addChild(popup, 3, kCoinPopupTag);
}

void CaiPassScreen::toComment(bool enjoy) {
    if (auto* popup = PubCommentLayer::create()) {
        popup->setIsEnjoy(enjoy);
        popup->createCommentUI();
        addChild(popup, 3, kCommentTag);
    }
}

void CaiPassScreen::updateValue() {
    PassBalance::refresh(this, kCoinBgTag, kCashTag, kBalanceTag);
}

void CaiPassScreen::createUserHeadImage() {
    HeadImage::show(getChildByTag(kHeadTag), kHeadImageTag);
}

void CaiPassScreen::headTouchDown() {
    ModeNavigation::openWalletHubFromPassScreen();
}

void CaiPassScreen::doCashTouchDown() {
    headTouchDown();
}

void CaiPassScreen::touchToHome() {
    AppSoundUtil::playSound(kClick);
    if (leaving) return;
    leaving = true;
    storePassedLevel();
    ModeNavigation::replaceWithHub();
}

void CaiPassScreen::toNextLevel() {
    AppSoundUtil::playSound(kClick);
    if (leaving) return;
    leaving = true;
    std::function<void()> next = takeNextStep();
    // The removal may destroy this screen, so the next step waits in a local variable and no
    // member is used after this line.
    removeFromParentAndCleanup(true);
    if (next) next();
}
