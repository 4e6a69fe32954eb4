#include "modes/CYJLSuccessLayer.h"

#include <string>

#include "app/AppConstants.h"
#include "core/AppCommentUtil.h"
#include "core/AppConfigParamUtil.h"
#include "core/AppSoundUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/base/Director.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Sprite.h"
#include "modes/CYJLCoinLayer.h"
#include "modes/CYJLExplainLayer.h"
#include "modes/ChengyuJLPlayManager.h"
#include "modes/common/HeadImage.h"
#include "modes/common/PassBalance.h"
#include "modes/common/ModeNavigation.h"
#include "net/PubHttpRequestUtil.h"
#include "rewards/BannerAdapter.h"
#include "ui/common/GameFont.h"
#include "ui/common/PopupParts.h"
#include "ui/common/PubCommentLayer.h"
#include "ui/common/PubGuideLayer.h"

namespace {

constexpr int kClick = 5;
constexpr float kPopupDelay = 0.2f;
const engine::Color4B kBrown(154, 94, 0, 255);
const engine::Color4B kIdiomColour(91, 55, 21, 255);
constexpr const char* kHeadMask = "main_head_samll_bg.png";

ChengyuJLPlayManager* model() {
    return ChengyuJLPlayManager::getInstance();
}

engine::Label* label(const std::string& text, float size, const engine::Color4B& colour, bool bold) {
    auto* l = engine::Label::createWithTTF(text, GAME_FONT_FILE, size, engine::Size::ZERO,
                                           engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    // Creation can fail, so callers test the result before placing the label.
    if (!l) return nullptr;
    l->setBold(bold);
    l->setTextColor(colour);
    return l;
}

}  // namespace

int CYJLSuccessLayer::nextMilestone(int level, int step) {
    // 0 tells callers that there is no milestone, and a step of 0 would divide by zero below.
    if (step < 1) return 0;
    const int span = 2 * step;
    // With step 5 the span is 10: level 7 has base 0 and gives 10, level 12 has base 10 and gives
    // 15. A level that sits on a milestone moves on to the next one, so 5 gives 10 and 10 gives
    // 15.
    const int base = (level / span) * span;
    return base + (level - base < step ? step : span);
}

bool CYJLSuccessLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(204, 222, 202, 255))) return false;
    popup::swallowTouches(this);
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    level = model()->getCurrLevelNum();
    computeMilestones();
    items = model()->getCurrLevelItemList();
    // This must come before the next three calls: the idiom grid is placed from the card's
    // measures, the reward updates and aims at the balance label, and the guide looks up the first
    // idiom button.
    createElements();
    chengyuItemCreate();
    showCoinReward();
    showGameGuide(3);
    AppSoundUtil::playSound(2);
    return true;
}

void CYJLSuccessLayer::onEnter() {
    engine::LayerColor::onEnter();
    // A layer can enter the stage more than once, so the head picture and the banner are asked for
    // on each entry, while init runs once.
    createUserHeadImage();
    BannerAdapter::getInstance()->requestBanner();
}

void CYJLSuccessLayer::onExit() {
    BannerAdapter::getInstance()->hiddenBanner();
    engine::LayerColor::onExit();
}

void CYJLSuccessLayer::computeMilestones() {
    const AppConfigInfo rule = model()->getAppConfigInfo("redPaper");
    // An id of 0 counts as no rule, and the step is then 5. A rule's addnum is taken as it is; 0
    // or a negative number makes nextMilestone return 0.
    milestoneStep = rule.id != 0 ? rule.addnum : 5;
    // A step below 1 has no milestones; the line is left out then.
    milestone = nextMilestone(level, milestoneStep);
    fillRatio = 0;
    // Without a milestone the ratio stays 0 and the division is skipped.
    if (milestone > 0) {
        fillRatio = static_cast<float>(level) / static_cast<float>(milestone);
        if (milestone >= model()->getMaxLevelNum()) fillRatio *= 2;
    }
}

void CYJLSuccessLayer::createElements() {
    const float W = visibleSize.width, H = visibleSize.height;
    AppConfigParamUtil* config = AppConfigParamUtil::getInstance();
    const bool cash = config->isOpenCash();

    if (auto* card = engine::Sprite::create("jlsuccess_pass_bg.png")) {
        card->setPosition(0.5f * W, 0.69f * H);
        addChild(card, 0, kCardTag);
        cardW = card->getContentSize().width;
        cardH = card->getContentSize().height;
        cardY = card->getPositionY();
    }

    const engine::Size head = popup::imageSize(kHeadMask);
    const engine::Vec2 headPos(0.7f * head.width, H - 0.8f * head.height);
    // The coin header stands 0.8 of its own width right of the head, clear of it.
    const engine::Vec2 coinPos(headPos.x + 0.8f * popup::imageSize("main_coin_bg.png").width, headPos.y);
    if (cash) {
        popup::addButton(
            this, kHeadMask, "", headPos, [this](engine::Ref*, engine::ControlEvent) { toWallet(); }, 0,
            kHeadTag);
        if (auto* coinBg = engine::Sprite::create("main_coin_bg.png")) {
            coinBg->setPosition(coinPos);
            addChild(coinBg, 0, kCoinBgTag);
            const engine::Size cb = coinBg->getContentSize();
            if (auto* icon = engine::Sprite::create("main_coin.png")) {
                icon->setScale(0.66f);
                icon->setPosition(0.2f * icon->getContentSize().width, 0.28f * icon->getContentSize().height);
                coinBg->addChild(icon, 0);
            }
            popup::addButton(
                coinBg, "main_cash_btn.png", "main_cash_on_btn.png",
                engine::Vec2(cb.width, 0.41f * popup::imageSize("main_cash_btn.png").height),
                [this](engine::Ref*, engine::ControlEvent) { toWallet(); }, 0, kCashTag);
            if (auto* balance = label("", 32, kBrown, true)) {
                balance->setPosition(coinPos.x, coinPos.y + 0.05f * cb.height);
                addChild(balance, 0, kBalanceTag);
            }
        }
        updateValue();
    }

    auto* home = engine::MenuItemImage::create("public_home_btn.png", "public_home_on_btn.png",
                                               [this](engine::Ref*) { toHome(); });
    auto* next = engine::MenuItemImage::create("jlsuccess_next_btn.png", "jlsuccess_next_on_btn.png",
                                               [this](engine::Ref*) { toNext(); });
    if (home) {
        const float w = home->getContentSize().width;
        home->setPosition(cash ? W - 0.8f * w : 0.8f * w, coinPos.y);
        home->setTag(kHomeItemTag);
    }
    if (next) {
        next->setPosition(0.5f * W, cardY - 0.5f * cardH - 0.4f * next->getContentSize().height);
        next->setTag(kNextItemTag);
    }
    if (auto* menu = engine::Menu::create(home, next)) {
        menu->setPosition(0, 0);
        addChild(menu, 1, kMenuTag);
    }
    if (auto* title = label("第" + std::to_string(level) + "关", 34, kBrown, true)) {
        title->setPosition(0.5f * W, cardY + 0.21f * cardH);
        addChild(title, 0, kLevelTitleTag);
    }
    if (cash && config->isShowRewardVideo() && milestone > 0) createMilestoneLine();
}

void CYJLSuccessLayer::createMilestoneLine() {
    const float W = visibleSize.width;
    const int M = model()->getMaxLevelNum();
    const float markerY = cardY - 0.2f * cardH;
    const float rightX = 0.5f * W + 0.34f * cardW;
    // A milestone below the last level goes to the centre and leaves the right end for a following
    // one. With 100 levels and step 5, milestone 95 is centred and 100 stands right; once 100 is
    // the next milestone, it takes the right end alone.
    const float firstX = milestone < M ? 0.5f * W : rightX;
    // Adds the level text under tag and the icon under tag + 1, and returns the icon so that the
    // caller can place more text below it.
    auto addMarker = [&](int at, float x, int tag) {
        if (auto* marker = label("第" + std::to_string(at) + "关", 30, kBrown, false)) {
            marker->setPosition(x, markerY);
            addChild(marker, 0, tag);
        }
        engine::Sprite* icon = engine::Sprite::create("public_money_small.png");
        if (icon) {
            icon->setPosition(x, cardY - 0.25f * cardH - 0.8f * icon->getContentSize().height);
            addChild(icon, 0, tag + 1);
        }
        return icon;
    };
    if (engine::Sprite* icon = addMarker(milestone, firstX, kMilestoneTagBase)) {
        // The milestone is above the current level, so the count is at least 1: level 7 with
        // milestone 10 shows 3.
        if (auto* remaining =
                label("还差" + std::to_string(milestone - level) + "关解锁大红包", 30, kBrown, false)) {
            remaining->setPosition(0.5f * W, icon->getPositionY() - 1.2f * icon->getContentSize().height);
            addChild(remaining, 0, kMilestoneTagBase + 2);
        }
    }
    if (milestone + milestoneStep <= M) addMarker(milestone + milestoneStep, rightX, kMilestoneTagBase + 3);
    if (auto* track = engine::Sprite::create("jlsuccess_bar_bg.png")) {
        track->setPosition(0.5f * W, cardY - 0.25f * cardH);
        addChild(track, 0, kMilestoneTagBase + 5);
        if (auto* fill = engine::Sprite::create("jlsuccess_bar.png")) {
            const engine::Size f = fill->getContentSize();
            fill->setScaleX(fillRatio);
            // x is half the scaled width, which keeps a centred bar's left edge on the track's
            // left edge: a 200 wide bar at ratio 0.4 is centred at 40 and covers 0 to 80.
            fill->setPosition(f.width * fillRatio * 0.5f, f.height * 0.6f);
            track->addChild(fill, 0, 1);
        }
    }
}

void CYJLSuccessLayer::chengyuItemCreate() {
    const size_t n = items.list.size();
    // Without idioms there are no buttons either, and showGameGuide then finds nothing to
    // highlight.
    if (n == 0) return;
    const float W = visibleSize.width;
    // Up to nine idioms fill at most three rows, so the rows can be wider apart. Measured from
    // cardY in card heights, nine idioms sit at 0.12, 0.02 and -0.08; twelve sit at 0.14, 0.06,
    // -0.02 and -0.10.
    const float p = n < 10 ? 0.1f * cardH : 0.08f * cardH;
    const float y0 = n < 10 ? cardY + 0.14f * cardH - 0.2f * p : cardY + 0.14f * cardH;
    const float q = 0.3f * cardW;
    const float x0 = (W - cardW) / 2 + 0.1f * cardW;
    for (size_t i = 0; i < n; ++i) {
        // The remainder picks the column and the whole-number quotient the row, so index 4 is the
        // second column of the second row. Dividing after the cast would give fractional rows.
        const float x = x0 + static_cast<float>(i % 3) * q;
        const float y = y0 - static_cast<float>(i / 3) * p;
        if (auto* mark = engine::Sprite::create("jlsuccess_chengyu_info.png")) {
            mark->setPosition(x, y);
            addChild(mark, 1);
        }
        auto* button = engine::ControlButton::create();
        // The button gets no picture, so this size sets its touch area; with the shift below, its
        // left edge meets the centre of the mark.
        button->setPreferredSize(engine::Size(0.9f * q, 0.8f * p));
        button->setPosition(x + 0.45f * q, y);
        // The tag carries the list index to toExplain, so index 2 becomes 52. Index 50 would reach
        // 100, where the milestone tags of the same parent begin.
        const int tag = kIdiomTagBase + static_cast<int>(i);
        button->addTargetWithActionForControlEvents(
            [this, tag](engine::Ref*, engine::ControlEvent) { toExplain(tag); },
            engine::ControlEvent::TOUCH_DOWN);
        if (auto* name = label(items.list[i].name, 32, kIdiomColour, true)) {
            name->setPosition(0.45f * q, 0.4f * p);
            button->addChild(name, 1);
        }
        addChild(button, 1, tag);
    }
}

void CYJLSuccessLayer::showCoinReward() {
    if (!AppConfigParamUtil::getInstance()->isOpenCash()) return;
    // The first two levels pay coins whatever the configured rules say.
    if (level == 1 || level == 2) {
        creditPass(CYJLCoinLayer::amountForLevel(level), level);
        return;
    }
    auto later = [this](std::function<void()> open) {
        // The callback holds its own copy of open, because the parameter is gone when the timer
        // fires.
        scheduleOnce([open](float) { open(); }, kPopupDelay, "passPopup");
    };
    // The first match wins, so a level gets one reward or popup at most. A level set for both red
    // paper and coins opens the red paper, but falls through to the coins when reward videos are
    // off.
    if (model()->isShowWithConfig("redPaper", level) &&
        AppConfigParamUtil::getInstance()->isShowRewardVideo())
        later([this]() { openRedPaper(); });
    else if (model()->isShowWithConfig("successCoin", level))
        creditPass(CYJLCoinLayer::amountForLevel(level), level);
    else if (model()->isShowWithConfig("comment", level))
        later([this]() { openComment(false); });
    else if (model()->isShowWithConfig("enjoy", level))
        later([this]() { openComment(true); });
}

void CYJLSuccessLayer::creditPass(int coins, int levelId) {
    // The level first: a kill between the two writes costs this reward, never pays it twice.
    const bool raised = model()->storePassedLevel();
    PubUserDefaultUtil::addUserGoldCoin(coins);
    GoldcoinEventInfo event;
    event.goldcoin = coins;
    event.levelid = levelId;
    event.leveltype = 1;
    event.event_id = 0;
    event.event_name = "成语接龙过关奖励";
    PubHttpRequestUtil::getInstance()->saveGoldCoin(event);
    if (raised) model()->sendStoredLevel();
    updateValue();
    scheduleOnce([this](float) { openCoinLayer(); }, kPopupDelay, "passPopup");
}

void CYJLSuccessLayer::openCoinLayer() {
    engine::Node* balance = getChildByTag(kBalanceTag);
    // The coin animation needs the balance label as its target; without one the popup is not
    // opened, though the coins are already credited.
    if (!balance) return;
    if (auto* popup = CYJLCoinLayer::create()) {
        popup->doLuckyCoinAnimi(balance->getPosition());
        addChild(popup, 3, kPopupTag);
    }
}

void CYJLSuccessLayer::openRedPaper() {
    engine::Node* balance = getChildByTag(kBalanceTag);
    if (!balance) return;
    if (auto* popup = JLRedPaperLayer::create()) {
        // Through this delegate the popup reports a received reward, which refreshes the balance
        // shown here.
        popup->setDelegate(this);
        popup->setToPos(balance->getPosition());
        addChild(popup, 3, kPopupTag);
    }
}

void CYJLSuccessLayer::openComment(bool enjoy) {
    if (auto* popup = PubCommentLayer::create()) {
        popup->setIsEnjoy(enjoy);
        popup->createCommentUI();
        addChild(popup, 3, kPopupTag);
    }
}

void CYJLSuccessLayer::updateValue() {
    PassBalance::refresh(this, kCoinBgTag, kCashTag, kBalanceTag);
}

void CYJLSuccessLayer::createUserHeadImage() {
    // The head button is built in cash mode only; otherwise the node passed here is null.
    HeadImage::show(getChildByTag(kHeadTag), kHeadImageTag);
}

void CYJLSuccessLayer::toWallet() {
    ModeNavigation::openWalletHubFromPassScreen();
}

void CYJLSuccessLayer::toHome() {
    AppSoundUtil::playSound(kClick);
    if (leaving) return;
    leaving = true;
    if (model()->storePassedLevel()) model()->sendStoredLevel();
    ModeNavigation::replaceWithHub();
}

void CYJLSuccessLayer::toNext() {
    AppSoundUtil::playSound(kClick);
    if (leaving) return;
    leaving = true;
    // Removal with cleanup can destroy this object, so the listener is copied to a local first and
    // no member may be touched after the removal.
    CYJLSuccessLayerDelegate* listener = delegate;
    removeFromParentAndCleanup(true);
    if (listener) listener->jlsuccessLayerNextLevel();
}

void CYJLSuccessLayer::toExplain(int tag) {
    AppSoundUtil::playSound(kClick);
    const int i = tag - kIdiomTagBase;
    // The first test keeps the index from going negative, the second from running past the list.
    // The size is cast so that the comparison stays signed.
    if (tag < kIdiomTagBase || i >= static_cast<int>(items.list.size())) return;
    if (auto* popup = CYJLExplainLayer::create()) {
        popup->contentCreate(items.list[i]);
        addChild(popup, 3);
    }
}

void CYJLSuccessLayer::showGameGuide(int step) {
    if (PubUserDefaultUtil::isHavaShowGuiderTip(step)) return;
    PubUserDefaultUtil::setIsHavaShowGuiderTip(step, true);
    engine::Node* first = getChildByTag(kIdiomTagBase);
    if (!first) return;
    const engine::Rect box = first->getBoundingBox();
    auto* guide = PubGuideLayer::create();
    if (!guide) return;
    guide->setTag(kTutorialTag);
    // The hole grows to the left by a tenth of the button's width to take in more of the mark
    // there, while its right edge stays: a button from 50 to 150 gives a hole from 40 to 150.
    guide->drawRect(engine::Rect(box.origin.x - 0.1f * box.size.width, box.origin.y, 1.1f * box.size.width,
                                 box.size.height));
    addChild(guide, 3, kTutorialTag);
}
