/*
 * Plays the picture idiom on the shared CaiPlayBoard. The board's questions about level, title,
 * answer and candidates are answered by the overrides here, which read them from the
 * ChengyuCaiPlayManager singleton. Because they return whatever level was loaded last, init fills
 * the model before it calls buildScreen. Later the model moves on through loadNextLevel or
 * restartAtFirstLevel, and the pass popup reports back through its delegate method.
 */
#include "modes/ChengyuCaiPlay.h"

#include "core/PubUserDefaultUtil.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Sprite.h"
#include "modes/ChengyuCaiPlayManager.h"
#include "net/PubHttpRequestUtil.h"

namespace {

constexpr const char* kPictureFolder = "caiLevelImages/";
constexpr float kPictureY = 0.74f;       // picture centre, as a part of H
constexpr float kPictureHeight = 0.27f;  // picture height, as a part of H
constexpr float kFrameMargin = 1.1f;     // frame around the picture
const engine::Color4B kFrameColour(240, 240, 240, 255);

ChengyuCaiPlayManager* model() {
    return ChengyuCaiPlayManager::getInstance();
}

// Reads the level from the model when it is called. The style, built once in the constructor,
// holds only a pointer to this function, so an event names the level being played at that moment.
GoldcoinEventInfo bubbleEvent(int coins) {
    GoldcoinEventInfo e;
    e.goldcoin = coins;
    e.levelid = model()->getCurrLevelNum();
    e.leveltype = 2;
    e.event_id = 2;
    e.event_name = "看图猜成语领取金币奖励";
    return e;
}

CaiPlayBoard::Style pictureStyle() {
    CaiPlayBoard::Style style{
        "cai_tip", "cai_word_filter", {CaiPlayBoard::kBubbleTag, "cai_coinClick", 1, &bubbleEvent}, 4, 0.57f,
        true};
    return style;
}

}  // namespace

engine::Scene* ChengyuCaiPlay::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // If the layer cannot be created, the caller still gets a scene, but an empty one.
    if (auto* layer = ChengyuCaiPlay::create()) scene->addChild(layer);
    return scene;
}

ChengyuCaiPlay::ChengyuCaiPlay() : CaiPlayBoard(pictureStyle()) {}

bool ChengyuCaiPlay::init() {
    if (!engine::Layer::init()) return false;
    // The highest level must be known first, because initCurrLevelData caps the record it fetches
    // at that number.
    model()->initGameData();
    model()->initCurrLevelData(PubUserDefaultUtil::getUserCaiLevelID());
    buildScreen();
    return true;
}

int ChengyuCaiPlay::currentLevel() const {
    return model()->getCurrLevelNum();
}

int ChengyuCaiPlay::maxLevel() const {
    return model()->getMaxLevelNum();
}

bool ChengyuCaiPlay::ruleSelects(const std::string& rule, int level) const {
    return model()->isShowWithConfig(rule, level);
}

std::string ChengyuCaiPlay::titleText() const {
    return "看图猜成语";
}

std::vector<std::string> ChengyuCaiPlay::answerPieces() const {
    return ChengyuCaiPlayManager::answerCharacters(model()->getCurrLevelInfo());
}

std::vector<std::string> ChengyuCaiPlay::candidatePieces() const {
    return model()->getSelectBoxList();
}

void ChengyuCaiPlay::createImageUI() {
    levelInfo = model()->getCurrLevelInfo();
    const std::string file = kPictureFolder + levelInfo.imagename;
    // The sprite is found by its tag after the first success. If no picture could be created
    // earlier, there is no tagged sprite and the next call builds picture and frame from the
    // start.
    if (auto* picture = dynamic_cast<engine::Sprite*>(getChildByTag(kPictureTag))) {
        // Position, scale and frame stay: every picture has the first one's shape.
        picture->setVisible(true);
        picture->setTexture(file);
        return;
    }
    auto* picture = engine::Sprite::create(file);
    if (!picture) return;
    const float W = visibleSize.width, H = visibleSize.height;
    // With H = 1280 the picture is 345.6 high, so an image 512 high gets scale 0.675 and its width
    // shrinks alike. The scale has to be set before frameW reads it back.
    picture->setScale(kPictureHeight * H / picture->getContentSize().height);
    picture->setPosition(W / 2, kPictureY * H);
    // The content size is unscaled, hence the factor: an image 600 wide at scale 0.675 gives a
    // frame 445.5 wide.
    const float frameW = kFrameMargin * picture->getContentSize().width * picture->getScale();
    const float frameH = kFrameMargin * kPictureHeight * H;
    if (auto* frame = engine::LayerColor::create(kFrameColour, frameW, frameH)) {
        frame->setPosition((W - frameW) / 2, kPictureY * H - frameH / 2);
        addChild(frame, 0, kFrameTag);
    }
    addChild(picture, 1, kPictureTag);
}

engine::Node* ChengyuCaiPlay::createPassScreen() {
    CYCaiSuccessLayer* screen = CYCaiSuccessLayer::create();
    if (screen) screen->setDelegate(this);
    return screen;
}

void ChengyuCaiPlay::cycaiSuccessLayerNextLevel() {
    goToNextLevel();
}

void ChengyuCaiPlay::loadNextLevel() {
    model()->initNextLevelData();
}

// The highest level is stored separately before the stored level drops to 1. From then on
// initNextLevelData compares with 1, so progress is recorded again from the first level.
void ChengyuCaiPlay::restartAtFirstLevel() {
    const int max = model()->getMaxLevelNum();
    PubHttpRequestUtil::getInstance()->saveUserAllPass(2, max);
    PubUserDefaultUtil::setUserCaiIsAllpass(1);
    PubUserDefaultUtil::setUserCaiLevelIDMax(max);
    PubUserDefaultUtil::setUserCaiLevelID(1);
    model()->initCurrLevelData(1);
}
