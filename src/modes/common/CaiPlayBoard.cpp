#include "modes/common/CaiPlayBoard.h"

#include <algorithm>
#include <new>

#include "core/AppCommentUtil.h"
#include "core/AppSoundUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Sprite.h"
#include "modes/common/BoardParts.h"
#include "modes/common/CYJLGradeLayer.h"
#include "modes/common/CaiBoxControlButton.h"
#include "modes/common/ModeNavigation.h"
#include "rewards/InterstitialUtil.h"
#include "ui/common/GameFont.h"
#include "ui/common/ServiceListeners.h"

namespace {

constexpr int kClick = 5;
constexpr int kWrong = 4;
constexpr const char* kBoxImage = "caiplay_box_white.png";
const engine::Color4B kBrown(154, 94, 0, 255);

// Layout of the rows, as parts of a box (w, h) or of the screen (H).
constexpr float kAnswerPitch = 1.5f;      // answer boxes 1.5w apart
constexpr float kBelowFrame = 0.9f;       // answer row 0.9h under the frame
constexpr float kCandidatesBelow = 3.5f;  // first candidate row 3.5h under the answer row
constexpr float kCandidatePitchX = 1.2f;  // candidates 1.2w apart
constexpr float kCandidatePitchY = 1.2f;  // and their rows 1.2h
constexpr int kPerRow = 5;
constexpr float kCandidatesWithoutRow = 0.4f;
constexpr float kButtonsBelow = 1.5f;  // button row 1.5 button heights under the answer row
constexpr float kButtonsWithoutRow = 0.48f;
constexpr float kButtonPitch = 2.5f;  // p = 2.5 × the filter button's width

engine::Size boxSize() {
    return BoardParts::boxSize(kBoxImage);
}

engine::Label* boldLabel(const std::string& text, float size) {
    auto* l = engine::Label::createWithTTF(text, GAME_FONT_FILE, size, engine::Size::ZERO,
                                           engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    if (!l) return nullptr;
    l->setBold(true);
    l->setTextColor(kBrown);
    return l;
}

std::string levelText(int level) {
    return "第" + std::to_string(level) + "关";
}

}  // namespace

CaiPlayBoard::CaiPlayBoard(Style style)
    : style(style), coinBubble(style.bubble), interstitial(interstitialListener(this)) {}

void CaiPlayBoard::onExit() {
    interstitial.release();
    engine::Layer::onExit();
}

void CaiPlayBoard::buildScreen() {
    initParams();
    createSpriteUI();
    buildBoard();
    // The button row stands under the answer row; it shows the badges.
    createMenuUI();
    if (style.tutorial && currentLevel() == 1) showGameGuide(kGuidePickCandidate);
}

void CaiPlayBoard::rebuildBoard() {
    initParams();
    buildBoard();
    updateValue();
}

void CaiPlayBoard::buildBoard() {
    createImageUI();
    createGeQuUI();
    createResultBox();
    createSelectBox();
    setCheckedBoxWithSys();
}

void CaiPlayBoard::initParams() {
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    checkedIndex = 0;
    isShowError = false;
    guideCount = 0;
    // Opens the board again; passed has blocked the boxes since the last row was solved.
    passed = false;
    passScreenOpened = false;
    answers = answerPieces();
    selectBoxList = candidatePieces();
    const int level = currentLevel();
    coinBubble.arm(ruleSelects("coinClick", level));
    // The ad is prepared when the level starts and shown by goToNextLevel when it ends. Both ask
    // the same rule with the same level number.
    if (ruleSelects("interstitial", level)) InterstitialUtil::getInstance()->initInterstitial();
}

void CaiPlayBoard::createSpriteUI() {
    const float W = visibleSize.width, H = visibleSize.height;
    if (auto* background = engine::Sprite::create("caiplay_bg.png")) {
        background->setPosition(W / 2, H / 2);
        // Scaled by height alone, and the width follows: a screen 1000 high and an image 800 high
        // give 1.25.
        background->setScale(H / background->getContentSize().height);
        addChild(background, 0, kBackgroundTag);
    }
    engine::Label* title = boldLabel(titleText(), 50);
    float titleY = H;
    if (title) {
        titleY = H - 1.2f * title->getContentSize().height;
        title->setPosition(W / 2, titleY);
        addChild(title, 0, kTitleTag);
    }
    if (auto* level = boldLabel(levelText(currentLevel()), 40)) {
        level->setPosition(W - 0.8f * level->getContentSize().width, titleY);
        addChild(level, 0, kLevelLabelTag);
    }
}

float CaiPlayBoard::answerRowY() const {
    // A frame hidden for a picture still on its way stands for nothing.
    engine::Node* frame = getChildByTag(kFrameTag);
    // With the frame's lower edge at 600 and a box 100 high, the centre of the row is at 510.
    if (frame && frame->isVisible())
        return frame->getBoundingBox().getMinY() - kBelowFrame * boxSize().height;
    return style.rowWithoutPicture * visibleSize.height;
}

void CaiPlayBoard::createResultBox() {
    const engine::Size box = boxSize();
    const float w = box.width, h = box.height, W = visibleSize.width;
    // A fixed centredBoxes starts the row at the same place whatever the answer's length; 0
    // centres it by its real length.
    const int centred = style.centredBoxes > 0 ? style.centredBoxes : answerCount();
    const float y = answerRowY();
    for (int i = 0; i < answerCount(); ++i) {
        JieLongWordBoxPos pos;
        pos.width = static_cast<int>(w);
        pos.height = static_cast<int>(h);
        // With w 100, W 750 and four centred boxes the row takes 600 and leaves 75 on each side,
        // so the centres fall at 150, 300, 450 and 600.
        pos.posX = static_cast<int>(kAnswerPitch * w * static_cast<float>(i) + 0.75f * w +
                                    (W - kAnswerPitch * w * static_cast<float>(centred)) / 2);
        pos.posY = static_cast<int>(y);
        // The character passed in is only kept for the comparison in checkBoxStatus; the box
        // starts empty.
        if (auto* answer = CaiBoxControlButton::create(answers[i], pos)) {
            answer->addTargetWithActionForControlEvents(
                [this](engine::Ref* s, engine::ControlEvent e) { boxTouchDown(s, e); },
                engine::ControlEvent::TOUCH_DOWN);
            addChild(answer, 1, kAnswerTagBase + i);
        }
    }
}

void CaiPlayBoard::createSelectBox() {
    const engine::Size box = boxSize();
    const float w = box.width, h = box.height, W = visibleSize.width;
    const CaiBoxControlButton* first = answerBox(0);
    const float y0 =
        first ? first->getPositionY() - kCandidatesBelow * h : kCandidatesWithoutRow * visibleSize.height;
    // Entries beyond kCandidates are left out, because the loops that look up candidates reach
    // only that many tags.
    const int count = std::min(static_cast<int>(selectBoxList.size()), kCandidates);
    for (int i = 0; i < count; ++i) {
        JieLongWordBoxPos pos;
        pos.width = static_cast<int>(w);
        pos.height = static_cast<int>(h);
        // Five columns of 1.2w make 6w, centred on the screen. With w and h 100 and W 750, i = 7
        // is column 2 of the second row: x = 60 + 75 + 240 = 375 and y = y0 - 120.
        pos.posX = static_cast<int>(0.6f * w + (W - 6 * w) / 2 +
                                    kCandidatePitchX * w * static_cast<float>(i % kPerRow));
        pos.posY = static_cast<int>(y0 - kCandidatePitchY * h * static_cast<float>(i / kPerRow));
        if (auto* candidate = CaiBoxControlButton::create(selectBoxList[i], pos)) {
            candidate->setWordText(selectBoxList[i], 1, false);
            candidate->addTargetWithActionForControlEvents(
                [this](engine::Ref* s, engine::ControlEvent e) { selectBoxTouchDown(s, e); },
                engine::ControlEvent::TOUCH_DOWN);
            addChild(candidate, 1, kCandidateTagBase + i);
        }
    }
}

void CaiPlayBoard::createMenuUI() {
    const float W = visibleSize.width, H = visibleSize.height;
    auto* home = engine::MenuItemImage::create("public_home_btn.png", "public_home_on_btn.png",
                                               [this](engine::Ref*) { touchToHome(); });
    auto* filter = engine::MenuItemImage::create("caiplay_filter_btn.png", "caiplay_filter_on_btn.png",
                                                 [this](engine::Ref*) { touchTofilter(); });
    auto* hint = engine::MenuItemImage::create("caiplay_tip_btn.png", "caiplay_tip_on_btn.png",
                                               [this](engine::Ref*) { touchToTip(); });
    auto* reset = engine::MenuItemImage::create("caiplay_reset_btn.png", "caiplay_reset_on_btn.png",
                                                [this](engine::Ref*) { touchToReset(); });
    if (home) {
        const engine::Size s = home->getContentSize();
        home->setPosition(0.8f * s.width, H - 0.8f * s.height);
        home->setTag(kHomeItemTag);
    }
    if (filter) {
        const engine::Size s = filter->getContentSize();
        // Three buttons stand p apart with the hint in the middle. A filter button 100 wide on a
        // screen of 750 gives p = 250 and centres at 125, 375 and 625.
        const float p = kButtonPitch * s.width;
        const float xf = (W - 2 * p) / 2;
        const CaiBoxControlButton* first = answerBox(0);
        const float yf = first ? first->getPositionY() - kButtonsBelow * s.height : kButtonsWithoutRow * H;
        filter->setPosition(xf, yf);
        filter->setTag(kFilterItemTag);
        if (hint) {
            hint->setPosition(xf + p, yf);
            hint->setTag(kHintItemTag);
        }
        if (reset) {
            reset->setPosition(xf + 2 * p, yf);
            reset->setTag(kResetItemTag);
        }
    }
    if (auto* menu = engine::Menu::create(home, filter, hint, reset)) {
        // With the menu at the origin, the position of an item is also a position on the board.
        // The badges, which are children of the board, rely on that.
        menu->setPosition(0, 0);
        addChild(menu, 0, kMenuTag);
    }
    // Badges always exist, hidden outside 1 to 3, so that a refill has somewhere to fly.
    auto addBadge = [this](engine::Node* button, int tag) {
        if (!button) return;
        auto* badge = engine::Sprite::create("caiplay_num_3.png");
        if (!badge) return;
        const engine::Size s = button->getContentSize();
        badge->setPosition(button->getPositionX() + 0.8f * s.width, button->getPositionY() - 0.1f * s.height);
        addChild(badge, 0, tag);
    };
    addBadge(hint, kHintBadgeTag);
    addBadge(filter, kFilterBadgeTag);
    updateValue();
}

void CaiPlayBoard::updateValue() {
    BoardParts::showCount(getChildByTag(kHintBadgeTag), "caiplay_num_",
                          PubUserDefaultUtil::getUserCaiAnswerNum());
    BoardParts::showCount(getChildByTag(kFilterBadgeTag), "caiplay_num_",
                          PubUserDefaultUtil::getUserCaiFilterNum());
    if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(kLevelLabelTag)))
        label->setString(levelText(currentLevel()));
}

// Has to run before the level changes, while answerCount() still counts the boxes on the board.
// Both callers keep that order.
void CaiPlayBoard::removeAllBox() {
    coinBubble.remove(this);
    for (int i = 0; i < answerCount(); ++i) removeChildByTag(kAnswerTagBase + i);
    for (int i = 0; i < kCandidates; ++i) removeChildByTag(kCandidateTagBase + i);
}

// Gives null for -1, the value of checkedIndex while no box is selected, so callers can pass
// checkedIndex straight in and test the result.
CaiBoxControlButton* CaiPlayBoard::answerBox(int index) const {
    if (index < 0 || index >= answerCount()) return nullptr;
    return dynamic_cast<CaiBoxControlButton*>(getChildByTag(kAnswerTagBase + index));
}

// Also gives null for a candidate the filter has removed, so the loops over kCandidates test each
// result.
CaiBoxControlButton* CaiPlayBoard::candidateBox(int index) const {
    if (index < 0 || index >= kCandidates) return nullptr;
    return dynamic_cast<CaiBoxControlButton*>(getChildByTag(kCandidateTagBase + index));
}

void CaiPlayBoard::setCheckedBoxWithIndex(int index) {
    checkedIndex = index;
    auto* cursor = dynamic_cast<engine::Sprite*>(getChildByTag(kCursorTag));
    if (index == kNoBox) {
        if (cursor) cursor->setVisible(false);
        return;
    }
    CaiBoxControlButton* box = answerBox(index);
    if (!box) return;
    if (cursor) {
        cursor->setPosition(box->getPosition());
        cursor->setVisible(true);
        return;
    }
    cursor = BoardParts::createCursor("caiplay_box_anim_");
    if (!cursor) return;
    cursor->setPosition(box->getPosition());
    addChild(cursor, 2, kCursorTag);
}

// Picks the first box from the left that is empty and not locked: with boxes 0 and 2 filled it
// takes 1. If none is free, the cursor and checkedIndex stay as they are.
void CaiPlayBoard::setCheckedBoxWithSys() {
    for (int i = 0; i < answerCount(); ++i) {
        CaiBoxControlButton* box = answerBox(i);
        if (!box || !box->isEnabled() || !box->getWordText().empty()) continue;
        setCheckedBoxWithIndex(i);
        box->setCheckedBox(true);
        return;
    }
}

void CaiPlayBoard::reductionSelectBox(const std::string& text) {
    BoardParts::putBack(text, kCandidates, [this](int i) { return candidateBox(i); });
}

void CaiPlayBoard::reductionAllSelectBox() {
    for (int i = 0; i < answerCount(); ++i) {
        CaiBoxControlButton* box = answerBox(i);
        // A box locked by a hint keeps its character, and the candidate used for it stays hidden.
        if (!box || !box->isEnabled()) continue;
        const std::string shown = box->getWordText();
        if (shown.empty()) continue;
        box->setWordText("", 1, false);
        reductionSelectBox(shown);
    }
}

// After a full but wrong row, the next pick, hint or filter starts from an emptied row. Without
// this step checkedIndex would still be -1 and a pick or hint would find no box to fill.
void CaiPlayBoard::clearWrongBoard() {
    if (!isShowError) return;
    isShowError = false;
    reductionAllSelectBox();
    setCheckedBoxWithSys();
}

void CaiPlayBoard::selectBoxTouchDown(engine::Ref* sender, engine::ControlEvent) {
    auto* candidate = dynamic_cast<CaiBoxControlButton*>(sender);
    if (!candidate || passed) return;
    AppSoundUtil::playSound(kClick);
    clearWrongBoard();
    const std::string text = candidate->getWordText();
    CaiBoxControlButton* box = answerBox(checkedIndex);
    if (!text.empty() && box) {
        candidate->setVisible(false);
        setGridBoxValueWithWordText(box, text);
    }
    if (style.tutorial && !passed && currentLevel() == 1 && guideCount <= 1)
        showGameGuide(kGuidePickCandidate);
}

void CaiPlayBoard::boxTouchDown(engine::Ref* sender, engine::ControlEvent) {
    auto* tapped = dynamic_cast<CaiBoxControlButton*>(sender);
    if (!tapped || passed) return;
    AppSoundUtil::playSound(kClick);
    // On a wrong row, a tap on an answer box takes back just that character. The others stay, and
    // setCheckedBox(false) turns their red text dark again.
    isShowError = false;
    const std::string shown = tapped->getWordText();
    if (!shown.empty()) {
        tapped->setWordText("", 1, false);
        reductionSelectBox(shown);
    }
    for (int i = 0; i < answerCount(); ++i) {
        CaiBoxControlButton* box = answerBox(i);
        if (!box) continue;
        if (box == tapped) {
            setCheckedBoxWithIndex(i);
            box->setCheckedBox(true);
        } else {
            box->setCheckedBox(false);
        }
    }
}

void CaiPlayBoard::setGridBoxValueWithWordText(CaiBoxControlButton* box, const std::string& text) {
    const std::string old = box->getWordText();
    if (!old.empty()) reductionSelectBox(old);
    box->setWordText(text, 1, true);
    const int result = checkBoxStatus();
    if (result == kCheckWrong) {
        isShowError = true;
        setCheckedBoxWithIndex(kNoBox);
    } else if (result == kCheckRight) {
        isShowError = false;
        passed = true;
        setCheckedBoxWithIndex(kNoBox);
        scheduleOnce([this](float dt) { toSuccessTimer(dt); }, kPassDelay, "toSuccessTimer");
    } else {
        isShowError = false;
        setCheckedBoxWithSys();
    }
}

int CaiPlayBoard::checkBoxStatus() {
    const int n = answerCount();
    int filled = 0, right = 0;
    for (int i = 0; i < n; ++i) {
        CaiBoxControlButton* box = answerBox(i);
        if (!box) break;
        const std::string shown = box->getWordText();
        if (shown.empty()) break;
        ++filled;
        if (shown == box->getwordTextRight()) ++right;
    }
    if (right == n - 2) {
        if (CaiBoxControlButton* first = answerBox(0))
            coinBubble.createReceiveCoinUI(
                this, engine::Vec2(first->getPositionX() - 1.5f * first->getContentSize().width,
                                   first->getPositionY()));
    }
    if (right == n) return kCheckRight;
    if (filled == n) {
        AppSoundUtil::playSound(kWrong);
        for (int i = 0; i < n; ++i)
            if (CaiBoxControlButton* box = answerBox(i)) box->setIsSucess(false);
        if (style.tutorial) showGameGuide(kGuideWrongAnswer);
        return kCheckWrong;
    }
    return kCheckPlaying;
}

void CaiPlayBoard::toSuccessTimer(float) {
    // Lets the pass screen open once per level; initParams clears the flag.
    if (passScreenOpened) return;
    passScreenOpened = true;
    if (engine::Node* screen = createPassScreen()) addChild(screen, 3, kPassScreenTag);
}

void CaiPlayBoard::touchToHome() {
    AppSoundUtil::playSound(kClick);
    ModeNavigation::replaceWithHub();
}

void CaiPlayBoard::touchToReset() {
    if (passed) return;
    AppSoundUtil::playSound(kClick);
    // The same steps as in clearWrongBoard, but without its condition, so a half-filled row is
    // emptied too.
    isShowError = false;
    reductionAllSelectBox();
    setCheckedBoxWithSys();
}

void CaiPlayBoard::touchToTip() {
    if (passed) return;
    BoardParts::useOrOfferRefill(this, this, style.tipEvent, PubUserDefaultUtil::getUserCaiAnswerNum(),
                                 UseUpTipLayer::kKindHints, [this]() {
                                     clearWrongBoard();
                                     doAnswerTip();
                                 });
}

void CaiPlayBoard::touchTofilter() {
    if (passed) return;
    BoardParts::useOrOfferRefill(this, this, style.filterEvent, PubUserDefaultUtil::getUserCaiFilterNum(),
                                 UseUpTipLayer::kKindFilters, [this]() {
                                     clearWrongBoard();
                                     dofilterSelectBox();
                                 });
}

void CaiPlayBoard::doAnswerTip() {
    CaiBoxControlButton* target = answerBox(checkedIndex);
    if (!target) return;
    const std::string right = target->getwordTextRight();
    BoardParts::giveAnswer(
        right, kCandidates, [this](int i) { return candidateBox(i); }, answerCount(),
        [this](int i) { return answerBox(i); },
        [](const CaiBoxControlButton* box) { return box->getwordTextRight(); },
        [this, target, &right](CaiBoxControlButton*) { setGridBoxValueWithWordText(target, right); },
        [this, target]() {
            // The hint's character is locked in its box.
            target->setIsSucess(true);
            PubUserDefaultUtil::addUserCaiAnswerNum(-1);
            updateValue();
        });
}

void CaiPlayBoard::dofilterSelectBox() {
    filterBoxList.clear();
    for (int i = 0; i < kCandidates; ++i) {
        CaiBoxControlButton* candidate = candidateBox(i);
        if (!candidate || !candidate->isVisible()) continue;
        // Compared with the whole answer, not just the open boxes, so a character that occurs in
        // the answer is never filtered out.
        if (std::find(answers.begin(), answers.end(), candidate->getWordText()) != answers.end()) continue;
        filterBoxList.push_back(candidate);
    }
    int removed = 0;
    // Takes up to kMaxFiltered of them at random. Unlike used candidates, which are only hidden,
    // these are removed from the board, so reductionSelectBox cannot bring them back. Each pointer
    // leaves the list right after its box is removed.
    while (removed < kMaxFiltered && !filterBoxList.empty()) {
        const size_t k = static_cast<size_t>(AppCommentUtil::getRandNum(0, filterBoxList.size()));
        filterBoxList[k]->removeFromParentAndCleanup(true);
        filterBoxList.erase(filterBoxList.begin() + static_cast<long>(k));
        ++removed;
    }
    filterBoxList.clear();
    // A filter that found nothing to remove is not charged.
    if (removed == 0) return;
    PubUserDefaultUtil::addUserCaiFilterNum(-1);
    updateValue();
}

void CaiPlayBoard::useUpTipLayerGainTipSuccess(int type) {
    // What was paid for is the player's at once; only the badge waits for the flight.
    const bool filters = type == UseUpTipLayer::kKindFilters;
    if (filters)
        PubUserDefaultUtil::addUserCaiFilterNum(3);
    else
        PubUserDefaultUtil::addUserCaiAnswerNum(3);
    BoardParts::flyRefill(this, "caiplay_num_3.png", getChildByTag(filters ? kFilterBadgeTag : kHintBadgeTag),
                          kRefillTag, [this]() { updateValue(); });
}

void CaiPlayBoard::showGameGuide(int step) {
    // One overlay at a time: the wrong-answer pointer may have just opened.
    if (getChildByTag(kGuideTag)) return;
    if (step == kGuidePickCandidate) {
        CaiBoxControlButton* target = answerBox(checkedIndex);
        if (target && BoardParts::pointAtCandidate(this, kGuideTag, target->getwordTextRight(), kCandidates,
                                                   [this](int i) { return candidateBox(i); }))
            ++guideCount;
    } else if (step == kGuideWrongAnswer) {
        if (PubUserDefaultUtil::isHavaShowGuiderTip(kGuideWrongAnswer)) return;
        PubUserDefaultUtil::setIsHavaShowGuiderTip(kGuideWrongAnswer, true);
        if (CaiBoxControlButton* fourth = answerBox(3))
            BoardParts::addGuide(this, fourth->getBoundingBox(), kGuideTag);
    }
}

void CaiPlayBoard::goToNextLevel() {
    const int level = currentLevel();
    BoardParts::goOn(
        interstitial, ruleSelects("interstitial", level), level >= maxLevel(), [this]() { toGameAllPass(); },
        [this]() {
            removeAllBox();
            loadNextLevel();
            rebuildBoard();
        });
}

void CaiPlayBoard::toGameAllPass() {
    BoardParts::openGradeLayer(this, this, true);
}

// Keeps the order of goToNextLevel: the old boxes go, the level changes, then initParams in
// rebuildBoard reads the new answer and opens the board.
void CaiPlayBoard::cyjlgradeLayerPlayagain() {
    removeAllBox();
    restartAtFirstLevel();
    rebuildBoard();
}
