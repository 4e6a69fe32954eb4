#include "modes/CYJLPlayGridLayer.h"

#include <string>

#include "core/AppConfigParamUtil.h"
#include "core/AppSoundUtil.h"
#include "core/PubCustomStringUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Sprite.h"
#include "modes/CYJLBoxControlButton.h"
#include "modes/CYJLLuckyCoins.h"
#include "modes/ChengyuJLPlayManager.h"
#include "modes/common/BoardParts.h"
#include "modes/common/ChainGrid.h"
#include "modes/common/ModeNavigation.h"
#include "net/PubHttpRequestUtil.h"
#include "rewards/InterstitialUtil.h"
#include "ui/common/GameFont.h"
#include "ui/common/PubMessageBoxUtil.h"
#include "ui/common/ServiceListeners.h"

namespace {

constexpr int kClick = 5;
constexpr int kWrong = 4;
constexpr const char* kCellImage = "jlplay_box_white.png";
const engine::Color4B kLevelColour(154, 94, 0, 255);

// Layout, as parts of an item's own size (w, h) or of the screen (W, H).
// The hint item and its badges keep their numbers in menuCreate.
constexpr float kHomeInset = 0.8f;  // home at (0.8w, H - 0.8h)
constexpr float kBagInsetX = 0.8f;  // lucky bag at (W - 0.8w, H - 0.6h)
constexpr float kBagInsetY = 0.6f;
constexpr float kResetFromRight = 1.2f;  // reset at (W - 1.2w, 0.32H)
constexpr float kResetRow = 0.32f;
constexpr int kLevelFont = 40;
constexpr float kLevelLabelX = 2.8f;   // level label at 2.8w of the home item
constexpr float kLevelLabelY = 0.05f;  // and 0.05h above its centre
constexpr int kPoolPerRow = 8;         // the pool: eight a row from x = w
constexpr float kPoolTop = 0.2f;       // its first row at 0.2H
constexpr float kPoolGapX = 2.0f;      // points between candidates
constexpr float kPoolGapY = 4.0f;      // and between their rows

ChengyuJLPlayManager* model() {
    return ChengyuJLPlayManager::getInstance();
}

CoinBubble::Style chainBubble() {
    return {CYJLPlayGridLayer::kBubbleTag, "jielong_coinClick", 0, [](int coins) {
                GoldcoinEventInfo e;
                e.goldcoin = coins;
                // The level is read when this callback runs, not when the bubble's style is set
                // up.
                e.levelid = model()->getCurrLevelNum();
                e.leveltype = 1;
                e.event_id = 2;
                e.event_name = "成语接龙领取金币奖励";
                return e;
            }};
}

}  // namespace

CYJLPlayGridLayer::CYJLPlayGridLayer()
    : coinBubble(chainBubble()), interstitial(interstitialListener(this)) {}

bool CYJLPlayGridLayer::init() {
    if (!engine::Layer::init()) return false;
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    menuCreate();
    setUpLevel();
    if (model()->getCurrLevelNum() == 1) showGameGuide(kGuidePickCandidate);
    return true;
}

void CYJLPlayGridLayer::onExit() {
    interstitial.release();
    engine::Layer::onExit();
}

// Takes over the manager's data for its current level, so the manager must have loaded that level
// first. It also clears levelSolved, which lets taps through again.
void CYJLPlayGridLayer::initParams() {
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    // The number of rows the grid area has room for; createBoxGridUI centres smaller boards within
    // it.
    gridRows = 9;
    guideCount = 0;
    levelSolved = false;
    const int level = model()->getCurrLevelNum();
    coinBubble.arm(model()->isShowWithConfig("coinClick", level));
    if (model()->isShowWithConfig("interstitial", level)) InterstitialUtil::getInstance()->initInterstitial();
    itemList = model()->getCurrLevelItemList();
    wordBoxList = model()->getWordBoxList();
    wordBoxSelectList = model()->getWordBoxSelectList();
    initItemMap();
}

void CYJLPlayGridLayer::initItemMap() {
    cursorIndex = 0;
    itemSolvedMap.clear();
    // 0 stands for an unsolved idiom, and checkBoxStatus changes it to 1 when all four characters
    // are right.
    for (const ChengyuLevelItemInfo& item : itemList.list) itemSolvedMap[item.seq_num] = 0;
}

void CYJLPlayGridLayer::menuCreate() {
    const float W = visibleSize.width, H = visibleSize.height;
    const bool cash = AppConfigParamUtil::getInstance()->isOpenCash();
    auto* home = engine::MenuItemImage::create("public_home_btn.png", "public_home_on_btn.png",
                                               [this](engine::Ref*) { touchToHome(); });
    auto* bag = engine::MenuItemImage::create("jlplay_lucky_bag.png", "jlplay_lucky_bag.png",
                                              [this](engine::Ref*) { touchToLucky(); });
    auto* hint = engine::MenuItemImage::create("jlplay_tip_btn.png", "jlplay_tip_on_btn.png",
                                               [this](engine::Ref*) { touchToTip(); });
    auto* reset = engine::MenuItemImage::create("jlplay_reset_btn.png", "jlplay_reset_on_btn.png",
                                                [this](engine::Ref*) { touchToReset(); });
    if (home) {
        const engine::Size s = home->getContentSize();
        home->setPosition(kHomeInset * s.width, H - kHomeInset * s.height);
        home->setTag(kHomeTag);
    }
    if (bag) {
        const engine::Size s = bag->getContentSize();
        bag->setPosition(W - kBagInsetX * s.width, H - kBagInsetY * s.height);
        bag->setTag(kLuckyBagTag);
        bag->setVisible(cash);
    }
    if (hint) {
        const engine::Size s = hint->getContentSize();
        hint->setPosition(W - 3.2f * s.width, 0.32f * H);
        hint->setTag(kHintTag);
        if (auto* video = engine::Sprite::create("jlplay_video.png")) {
            video->setPosition(s.width, 0.5f * s.height);
            video->setVisible(cash);
            hint->addChild(video, 1, kVideoBadgeTag);
        }
    }
    if (reset) {
        reset->setPosition(W - kResetFromRight * reset->getContentSize().width, kResetRow * H);
        reset->setTag(kResetTag);
    }
    if (auto* menu = engine::Menu::create(home, bag, hint, reset)) {
        menu->setPosition(0, 0);
        addChild(menu, 0, kMenuTag);
    }
    if (hint) {
        if (auto* badge = engine::Sprite::create("public_num_3.png")) {
            const engine::Size s = hint->getContentSize();
            badge->setPosition(hint->getPositionX() + 0.8f * s.width,
                               hint->getPositionY() - 0.36f * s.height);
            addChild(badge, 0, kHintBadgeTag);
        }
    }
    if (home) {
        if (auto* label = engine::Label::createWithTTF("", GAME_FONT_FILE, kLevelFont, engine::Size::ZERO,
                                                       engine::TextHAlignment::CENTER,
                                                       engine::TextVAlignment::CENTER)) {
            const engine::Size s = home->getContentSize();
            label->setBold(true);
            label->setTextColor(kLevelColour);
            label->setPosition(kLevelLabelX * s.width, home->getPositionY() + kLevelLabelY * s.height);
            addChild(label, 0, kLevelLabelTag);
        }
    }
}

void CYJLPlayGridLayer::updateValue() {
    BoardParts::showCount(getChildByTag(kHintBadgeTag), "public_num_",
                          PubUserDefaultUtil::getUserAnswerNum());
    if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(kLevelLabelTag)))
        label->setString("第" + std::to_string(model()->getCurrLevelNum()) + "关");
}

void CYJLPlayGridLayer::createBoxGridUI() {
    const engine::Size cell = BoardParts::boxSize(kCellImage);
    const int w = static_cast<int>(cell.width), h = static_cast<int>(cell.height);
    const float W = visibleSize.width, H = visibleSize.height;
    const int minCol = model()->getBoxMinCol(), minRow = model()->getBoxMinRow();
    const int c = model()->getBoxMaxCol() - minCol + 1;
    const int r = model()->getBoxMaxRow() - minRow + 1;
    for (size_t i = 0; i < wordBoxList.list.size(); ++i) {
        const JieLongWordBoxInfo& info = wordBoxList.list[i];
        JieLongWordBoxPos pos;
        pos.width = w;
        pos.height = h;
        const float pitchX = w + static_cast<float>(ChainGrid::kCellGap);
        const float pitchY = h + static_cast<float>(ChainGrid::kCellGap);
        pos.posX = static_cast<int>(w / 2.0f + (W - pitchX * c) / 2 + pitchX * (info.colIndex - minCol));
        pos.posY = static_cast<int>(ChainGrid::kBandTop * H - h / 2.0f - pitchY * (gridRows - r) / 2 -
                                    pitchY * (info.rowIndex - minRow));
        if (auto* button = CYJLBoxControlButton::create(info, pos)) {
            button->addTargetWithActionForControlEvents(
                [this](engine::Ref* s, engine::ControlEvent e) { boxTouchDown(s, e); },
                engine::ControlEvent::TOUCH_DOWN);
            addChild(button, 1, kCellTagBase + static_cast<int>(i));
        }
    }
}

void CYJLPlayGridLayer::createBoxSelectUI() {
    const engine::Size cell = BoardParts::boxSize(kCellImage);
    const int w = static_cast<int>(cell.width), h = static_cast<int>(cell.height);
    const float H = visibleSize.height;
    for (size_t i = 0; i < wordBoxSelectList.list.size(); ++i) {
        JieLongWordBoxPos pos;
        pos.width = w;
        pos.height = h;
        pos.posX = static_cast<int>(w + (w + kPoolGapX) * static_cast<float>(i % kPoolPerRow));
        pos.posY = static_cast<int>(kPoolTop * H - (h + kPoolGapY) * static_cast<float>(i / kPoolPerRow));
        if (auto* button = CYJLBoxControlButton::create(wordBoxSelectList.list[i], pos)) {
            button->addTargetWithActionForControlEvents(
                [this](engine::Ref* s, engine::ControlEvent e) { selectBoxTouchDown(s, e); },
                engine::ControlEvent::TOUCH_DOWN);
            addChild(button, 1, kCandidateTagBase + static_cast<int>(i));
        }
    }
}

// Counts through the lists the buttons were made from, so it must run before initParams replaces
// them. The cursor sprite is not removed; it is moved when the next board is ready.
void CYJLPlayGridLayer::removeAllBox() {
    coinBubble.remove(this);
    for (size_t i = 0; i < wordBoxList.list.size(); ++i) removeChildByTag(kCellTagBase + static_cast<int>(i));
    for (size_t i = 0; i < wordBoxSelectList.list.size(); ++i)
        removeChildByTag(kCandidateTagBase + static_cast<int>(i));
}

// Gives null when no cell button has the tag, so callers have to test the result.
CYJLBoxControlButton* CYJLPlayGridLayer::cellAt(int index) const {
    return dynamic_cast<CYJLBoxControlButton*>(getChildByTag(kCellTagBase + index));
}

CYJLBoxControlButton* CYJLPlayGridLayer::candidateAt(int index) const {
    return dynamic_cast<CYJLBoxControlButton*>(getChildByTag(kCandidateTagBase + index));
}

// The reverse of the tagging in createBoxGridUI, with -1 for a null cell.
int CYJLPlayGridLayer::indexOfCell(const CYJLBoxControlButton* cell) const {
    return cell ? cell->getTag() - kCellTagBase : -1;
}

// Moves the cursor sprite, which is created on first use and then kept. The cells' skins are left
// to the caller, who switches them with setCheckedBox. The index is stored even if there is no
// cell for it.
void CYJLPlayGridLayer::setCheckedBoxWithIndex(int index) {
    cursorIndex = index;
    CYJLBoxControlButton* cell = cellAt(index);
    if (!cell) return;
    auto* cursor = dynamic_cast<engine::Sprite*>(getChildByTag(kCursorTag));
    if (!cursor) {
        cursor = BoardParts::createCursor("jlplay_box_anim_");
        if (!cursor) return;
        addChild(cursor, 2, kCursorTag);
    }
    cursor->setPosition(cell->getPosition());
    cursor->setScale(0.95f);
}

void CYJLPlayGridLayer::setCheckedBoxWithSys() {
    auto usable = [this](int i) {
        CYJLBoxControlButton* cell = cellAt(i);
        return cell && cell->isEnabled() && cell->getWordText().empty() &&
               cell->getWordBoxInfo().boxType == JieLongWordBoxInfo::kToFill;
    };
    const int n = static_cast<int>(wordBoxList.list.size());
    int found = -1;
    for (int i = cursorIndex; i < n && found < 0; ++i)
        if (i >= 0 && usable(i)) found = i;
    for (int i = cursorIndex - 1; i >= 0 && found < 0; --i)
        if (i < n && usable(i)) found = i;
    if (found < 0) return;
    setCheckedBoxWithIndex(found);
    cellAt(found)->setCheckedBox(true);
}

void CYJLPlayGridLayer::touchToHome() {
    AppSoundUtil::playSound(kClick);
    ModeNavigation::replaceWithHub();
}

void CYJLPlayGridLayer::touchToLucky() {
    AppSoundUtil::playSound(kClick);
}

void CYJLPlayGridLayer::touchToTip() {
    if (levelSolved) return;
    BoardParts::useOrOfferRefill(this, this, "jielong_tip", PubUserDefaultUtil::getUserAnswerNum(),
                                 UseUpTipLayer::kKindHints, [this]() { doAnswerTip(); });
}

void CYJLPlayGridLayer::touchToReset() {
    if (levelSolved) return;
    AppSoundUtil::playSound(kClick);
    initItemMap();
    removeAllBox();
    buildBoard();
}

void CYJLPlayGridLayer::boxTouchDown(engine::Ref* sender, engine::ControlEvent) {
    auto* cell = dynamic_cast<CYJLBoxControlButton*>(sender);
    if (!cell || levelSolved) return;
    AppSoundUtil::playSound(kClick);
    // Read before the cell is cleared, since reductionSelectBox needs the text to find the
    // candidate it came from.
    const std::string shown = cell->getWordText();
    if (!shown.empty()) {
        cell->setWordText("", 1, false);
        reductionSelectBox(shown);
    }
    const int index = indexOfCell(cell);
    if (index != cursorIndex) {
        // The old cell loses its checked skin while cursorIndex still points to it; the next call
        // overwrites the index.
        if (CYJLBoxControlButton* old = cellAt(cursorIndex)) old->setCheckedBox(false);
        setCheckedBoxWithIndex(index);
    }
    cell->setCheckedBox(true);
}

void CYJLPlayGridLayer::reductionSelectBox(const std::string& text) {
    BoardParts::putBack(text, static_cast<int>(candidateCount()), [this](int i) { return candidateAt(i); });
}

void CYJLPlayGridLayer::selectBoxTouchDown(engine::Ref* sender, engine::ControlEvent) {
    auto* candidate = dynamic_cast<CYJLBoxControlButton*>(sender);
    if (!candidate || levelSolved) return;
    AppSoundUtil::playSound(kClick);
    const std::string text = candidate->getWordText();
    CYJLBoxControlButton* cell = cellAt(cursorIndex);
    if (!text.empty() && cell) {
        candidate->setVisible(false);
        setGridBoxValueWithWordText(cell, text, candidate);
    }
    if (!levelSolved && model()->getCurrLevelNum() == 1 && guideCount <= 1)
        showGameGuide(kGuidePickCandidate);
}

void CYJLPlayGridLayer::setGridBoxValueWithWordText(CYJLBoxControlButton* cell, const std::string& text,
                                                    CYJLBoxControlButton* candidate) {
    const std::string old = cell->getWordText();
    if (!old.empty()) reductionSelectBox(old);
    cell->setWordText(text, 1, true);
    const int result = checkBoxStatus();
    if (result == kBoardSolved) {
        levelSolved = true;
        scheduleOnce([this](float) { showSuccessLayer(); }, kPassDelay, "showSuccessLayer");
        return;
    }
    if (result == kBoardWrong) return;
    setCheckedBoxWithSys();
    if (result == kBoardNewIdiom && candidate) coinBubble.createReceiveCoinUI(this, candidate->getPosition());
}

void CYJLPlayGridLayer::showSuccessLayer() {
    // The tag test keeps a second success layer from being stacked on the first.
    if (getChildByTag(kSuccessLayerTag)) return;
    if (auto* layer = CYJLSuccessLayer::create()) {
        layer->setDelegate(this);
        addChild(layer, 3, kSuccessLayerTag);
    }
}

CYJLBoxControlButtonList CYJLPlayGridLayer::getBoxButtonList(const ChengyuLevelItemInfo& item) {
    CYJLBoxControlButtonList result;
    const std::vector<std::string> pieces = PubCustomStringUtil::splitStr(item.name_split, "|");
    if (pieces.size() != ChainGrid::kCharacters) {
        // Never acted on: the board only marks idioms with four buttons.
        result.checkStatus =
            pieces.empty() ? CYJLBoxControlButtonList::kRight : CYJLBoxControlButtonList::kWrong;
        return result;
    }
    bool empty = false;
    int right = 0;
    for (int i = 0; i < ChainGrid::kCharacters; ++i) {
        JieLongWordBoxInfo want;
        want.wordText = pieces[i];
        ChengyuJLPlayManager::cellOf(item, i, want.rowIndex, want.colIndex);
        for (size_t k = 0; k < wordBoxList.list.size(); ++k) {
            CYJLBoxControlButton* cell = cellAt(static_cast<int>(k));
            if (!cell || !cell->getWordBoxInfo().sameCell(want)) continue;
            const std::string shown = cell->getWordText();
            if (shown.empty()) {
                empty = true;
                break;
            }
            result.buttons.push_back(cell);
            if (shown != want.wordText) {
                if (result.firstErrorIndex == -1)
                    result.firstErrorIndex = i;
                else
                    result.secondErrorIndex = i;
            } else {
                ++right;
            }
        }
    }
    result.checkStatus = empty ? CYJLBoxControlButtonList::kIncomplete
                               : (right == ChainGrid::kCharacters ? CYJLBoxControlButtonList::kRight
                                                                  : CYJLBoxControlButtonList::kWrong);
    return result;
}

int CYJLPlayGridLayer::checkBoxStatus() {
    if (itemList.list.empty()) return kBoardSolved;
    size_t solved = 0;
    bool fresh = false, wrong = false;
    for (const ChengyuLevelItemInfo& item : itemList.list) {
        if (itemSolvedMap[item.seq_num] == 1) {
            ++solved;
            continue;
        }
        const CYJLBoxControlButtonList found = getBoxButtonList(item);
        if (found.buttons.size() != ChainGrid::kCharacters) continue;
        if (found.checkStatus == CYJLBoxControlButtonList::kRight) {
            itemSolvedMap[item.seq_num] = 1;
            setCYJLBoxControlButtonSucess(found);
            ++solved;
            fresh = true;
        } else if (found.checkStatus == CYJLBoxControlButtonList::kWrong) {
            setCYJLBoxControlButtonError(found);
            wrong = true;
        }
    }
    if (solved == itemList.list.size()) return kBoardSolved;
    if (wrong) {
        AppSoundUtil::playSound(kWrong);
        showGameGuide(kGuideWrongIdiom);
        return kBoardWrong;
    }
    return fresh ? kBoardNewIdiom : kBoardPlaying;
}

void CYJLPlayGridLayer::setCYJLBoxControlButtonSucess(const CYJLBoxControlButtonList& list) {
    for (size_t i = 0; i < list.buttons.size(); ++i) {
        CYJLBoxControlButton* button = list.buttons[i];
        button->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.2f),
                                                   engine::ScaleTo::create(0.2f, 1.0f), nullptr));
        button->setIsSucess(true);
        // The burst belongs to the idiom, not to its characters, so it is started once, from the
        // last cell.
        if (i + 1 == list.buttons.size()) doLuckyCoinAnimi(button->getPosition());
    }
}

void CYJLPlayGridLayer::setCYJLBoxControlButtonError(const CYJLBoxControlButtonList& list) {
    std::vector<CYJLBoxControlButton*> marked;
    for (int index : {list.firstErrorIndex, list.secondErrorIndex}) {
        // An index of -1 means that no such mismatch was recorded.
        if (index < 0 || index >= static_cast<int>(list.buttons.size())) continue;
        list.buttons[index]->setIsSucess(false);
        marked.push_back(list.buttons[index]);
    }
    if (marked.empty()) return;
    // If the cursor is already on a marked cell it stays there; otherwise it goes to the first
    // marked one. With errors at cells 4 and 9, a cursor at 9 stays and a cursor at 6 moves to 4.
    for (CYJLBoxControlButton* cell : marked)
        if (indexOfCell(cell) == cursorIndex) return;
    setCheckedBoxWithIndex(indexOfCell(marked.front()));
}

void CYJLPlayGridLayer::doLuckyCoinAnimi(const engine::Vec2& p) {
    engine::Node* menu = getChildByTag(kMenuTag);
    CYJLLuckyCoins::burst(this, p, menu ? menu->getChildByTag(kLuckyBagTag) : nullptr,
                          AppConfigParamUtil::getInstance()->isOpenCash());
}

void CYJLPlayGridLayer::doAnswerTip() {
    CYJLBoxControlButton* cursorCell = cellAt(cursorIndex);
    if (!cursorCell) return;
    const std::string e = cursorCell->getWordBoxInfo().wordText;
    // A character moved from a wrong cell comes with no candidate, so it brings no bubble.
    BoardParts::giveAnswer(
        e, static_cast<int>(candidateCount()), [this](int i) { return candidateAt(i); },
        static_cast<int>(cellCount()), [this](int i) { return cellAt(i); },
        [](const CYJLBoxControlButton* cell) { return cell->getWordBoxInfo().wordText; },
        [this, cursorCell, &e](CYJLBoxControlButton* candidate) {
            setGridBoxValueWithWordText(cursorCell, e, candidate);
        },
        [this]() {
            PubUserDefaultUtil::addUserAnswerNum(-1);
            updateValue();
        });
}

void CYJLPlayGridLayer::useUpTipLayerGainTipSuccess(int) {
    // The hints are the player's as soon as they are paid for; only the badge waits for the flight.
    PubUserDefaultUtil::addUserAnswerNum(3);
    BoardParts::flyRefill(this, "public_num_3.png", getChildByTag(kHintBadgeTag), kRefillTag,
                          [this]() { updateValue(); });
}

void CYJLPlayGridLayer::showGameGuide(int step) {
    if (step == kGuidePickCandidate) {
        CYJLBoxControlButton* cursorCell = cellAt(cursorIndex);
        if (cursorCell && BoardParts::pointAtCandidate(this, kGuideTag, cursorCell->getWordBoxInfo().wordText,
                                                       static_cast<int>(candidateCount()),
                                                       [this](int i) { return candidateAt(i); }))
            ++guideCount;
    } else if (step == kGuideWrongIdiom) {
        if (PubUserDefaultUtil::isHavaShowGuiderTip(kGuideWrongIdiom)) return;
        PubUserDefaultUtil::setIsHavaShowGuiderTip(kGuideWrongIdiom, true);
        if (CYJLBoxControlButton* cursorCell = cellAt(cursorIndex))
            BoardParts::addGuide(this, cursorCell->getBoundingBox(), kGuideTag);
    }
}

void CYJLPlayGridLayer::buildBoard() {
    createBoxGridUI();
    setCheckedBoxWithSys();
    createBoxSelectUI();
}

void CYJLPlayGridLayer::setUpLevel() {
    initParams();
    buildBoard();
    updateValue();
}

void CYJLPlayGridLayer::jlsuccessLayerNextLevel() {
    const int level = model()->getCurrLevelNum();
    BoardParts::goOn(
        interstitial, model()->isShowWithConfig("interstitial", level), level >= model()->getMaxLevelNum(),
        [this]() { toGameAllPass(); },
        [this]() {
            const GradeInfo before = model()->getGradeInfo();
            removeAllBox();
            model()->initNextLevelData();
            setUpLevel();
            if (model()->getCurrLevelNum() == before.endnum + 1) {
                model()->setJLGradeInfo();
                toGameGrade(model()->getGradeInfo());
            }
        });
}

void CYJLPlayGridLayer::cyjlgradeLayerPlayagain() {
    const int max = model()->getMaxLevelNum();
    PubHttpRequestUtil::getInstance()->saveUserAllPass(1, max);
    PubUserDefaultUtil::setUserJLIsAllpass(1);
    PubUserDefaultUtil::setUserJLLevelIDMax(max);
    removeAllBox();
    PubUserDefaultUtil::setUserJLLevelID(1);
    model()->initCurrLevelData(1);
    model()->setJLGradeInfo();
    setUpLevel();
}

void CYJLPlayGridLayer::cyjlgradeLayerContine() {
    // A player who has already passed all levels gets no grade reward when playing through again.
    if (PubUserDefaultUtil::getUserJLIsAllpass() != 0) return;
    const GradeInfo grade = model()->getGradeInfo();
    AppConfigParamUtil* config = AppConfigParamUtil::getInstance();
    // The popup needs a grade worth at least one coin, with cash mode and rewarded videos both
    // switched on.
    if (grade.gold_coin < 1 || !config->isOpenCash() || !config->isShowRewardVideo()) return;
    auto* popup = new (std::nothrow) CYJLGradeAwardLayer();
    if (!popup || !popup->init()) {
        // Until autorelease() is called the popup belongs to this method, so a failed init has to
        // be cleaned up here. Deleting null does nothing.
        delete popup;
        return;
    }
    popup->autorelease();
    popup->setDelegate(this);
    popup->setGadeInfo(grade);
    // Comes after setGadeInfo, since the amount and the kind of button are taken from the grade.
    popup->createInfoUI();
    addChild(popup, 3);
}

// The popup has credited the coins before it calls this, so a message is all that is left to do;
// adding them here would pay twice.
void CYJLPlayGridLayer::cyjlgradeAwardLayerGainSuccess(int gold) {
    PubMessageBoxUtil::getInstance()->createMessageBox(this, "",
                                                       "您已获得" + std::to_string(gold) + "金币奖励");
}

void CYJLPlayGridLayer::toGameAllPass() {
    // The flag marks the all-pass case, and an empty grade fills the remaining argument.
    openGradeLayer(true, GradeInfo());
}

void CYJLPlayGridLayer::toGameGrade(GradeInfo grade) {
    openGradeLayer(false, std::move(grade));
}

void CYJLPlayGridLayer::openGradeLayer(bool allPass, GradeInfo grade) {
    BoardParts::openGradeLayer(this, this, allPass, grade);
}
