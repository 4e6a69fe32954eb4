#include "hub/QozCaiPlay.h"

#include "core/AppSoundUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/scene/Scene.h"
#include "hub/QozCaiPlayManager.h"
#include "net/PubHttpRequestUtil.h"

namespace {

constexpr float kRowWithoutPicture = 0.55f;  // answer row's y, as a part of H, when no frame stands

QozCaiPlayManager* model() {
    return QozCaiPlayManager::getInstance();
}

// Handed to the style as a function pointer, so level and category are read when it is called, not
// when the board is built.
GoldcoinEventInfo bubbleEvent(int coins) {
    const SubjectCateInfo category = model()->getSubjectCateInfo();
    GoldcoinEventInfo e;
    e.goldcoin = coins;
    e.levelid = model()->getCurrLevelNum();
    e.leveltype = category.id;
    e.event_id = 2;
    e.event_name = category.categoryname + "领取金币奖励";
    return e;
}

CaiPlayBoard::Style quizStyle() {
    // Every answer length is centred as it is; no tutorial in the quiz.
    CaiPlayBoard::Style style{"qozcai_tip",
                              "qozcai_word_filter",
                              {CaiPlayBoard::kBubbleTag, "qozcai_coinClick", 2, &bubbleEvent},
                              0,
                              kRowWithoutPicture,
                              false};
    return style;
}

}  // namespace

engine::Scene* QozCaiPlay::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (auto* layer = QozCaiPlay::create()) scene->addChild(layer);
    return scene;
}

// The lambda asks the manager at each call, so the question it returns follows the level being
// played at that moment.
QozCaiPlay::QozCaiPlay()
    : CaiPlayBoard(quizStyle()), media(this, this, []() { return model()->getNextLevelInfo(); }) {}

bool QozCaiPlay::init() {
    if (!engine::Layer::init()) return false;
    // Must come before the level is loaded: it sets the maximum that initCurrLevelData limits the
    // question number to. With the initial maximum of 0, level 1 would ask for question 0.
    model()->initGameData();
    model()->initCurrLevelData(PubUserDefaultUtil::getUserLevelId(model()->getSubjectCateInfo().category));
    buildScreen();
    return true;
}

void QozCaiPlay::onEnter() {
    CaiPlayBoard::onEnter();
    media.enter();
}

void QozCaiPlay::onExit() {
    media.leave();
    CaiPlayBoard::onExit();
}

int QozCaiPlay::currentLevel() const {
    return model()->getCurrLevelNum();
}

int QozCaiPlay::maxLevel() const {
    return model()->getMaxLevelNum();
}

bool QozCaiPlay::ruleSelects(const std::string& rule, int level) const {
    return model()->isShowWithConfig(rule, level);
}

std::string QozCaiPlay::titleText() const {
    return model()->getSubjectCateInfo().categoryname;
}

std::vector<std::string> QozCaiPlay::answerPieces() const {
    return QozCaiPlayManager::answerPieces(model()->getCurrLevelInfo());
}

std::vector<std::string> QozCaiPlay::candidatePieces() const {
    return model()->getSelectBoxList();
}

void QozCaiPlay::createImageUI() {
    levelInfo = model()->getCurrLevelInfo();
    // The question is handed over before anything is drawn. createGeQuUI passes none of its own,
    // so a song relies on this call having run for the current level.
    media.setQuestion(levelInfo);
    media.createImageUI();
}

void QozCaiPlay::createGeQuUI() {
    media.createGeQuUI();
}

void QozCaiPlay::dataRequestCompletedForFileLoad(std::string folder, std::string file) {
    // Solved, the question waits for its level-passed screen: a file that
    // arrives now is kept for later and changes nothing on screen.
    if (isPassed()) media.questionPassed();
    media.dataRequestCompletedForFileLoad(folder, file);
}

engine::Node* QozCaiPlay::createPassScreen() {
    media.questionPassed();
    QozSuccessLayer* screen = QozSuccessLayer::create();
    if (screen) screen->setDelegate(this);
    return screen;
}

void QozCaiPlay::qozSuccessLayerNextLevel() {
    goToNextLevel();
}

void QozCaiPlay::loadNextLevel() {
    media.stopSong();
    model()->initNextLevelData();
}

void QozCaiPlay::restartAtFirstLevel() {
    const SubjectCateInfo category = model()->getSubjectCateInfo();
    PubHttpRequestUtil::getInstance()->saveUserCataAllPass(category.category, model()->getMaxLevelNum());
    media.stopSong();
    // Without the reset to 1, the replayed levels would lie below the stored one and
    // initNextLevelData would not record them.
    PubUserDefaultUtil::setUserLevelId(category.category, 1);
    model()->initCurrLevelData(1);
}
