/*
 * Builds the start screen and leads from it to the hub. init prepares the stores and sounds, shows
 * the picture and ends in consentStep, which either calls goOn directly or waits for the popup to
 * call QozAgreementLayerOK. Both ways meet in goOn, which starts the timers.
 */
#include "hub/GameWelcome.h"

#include "core/AppSoundUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "data/PubDBUtil.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "hub/QozAgreementLayer.h"
#include "hub/QozMain.h"
#include "hub/WelcomePicture.h"
#include "net/PubHttpRequestUtil.h"
#include "rewards/RewardVideoUtil.h"

engine::Scene* GameWelcome::createScene() {
    engine::Scene* scene = engine::Scene::create();
    GameWelcome* layer = create();
    if (!scene || !layer) return scene;
    scene->addChild(layer, 0);
    return scene;
}

bool GameWelcome::init() {
    if (!engine::Layer::init()) return false;
    // Read before addStartPicture, which places the background and logo by it.
    visibleSize = engine::Director::getInstance()->getVisibleSize();

    // Each step relies on those before it.
    PubDBUtil::getInstance()->initDB();
    PubUserDefaultUtil::init();
    AppSoundUtil::preloadSound();
    addStartPicture();
    consentStep();
    return true;
}

void GameWelcome::addStartPicture() {
    addWelcomeBackground(this, visibleSize, kBackgroundTag);
    addWelcomeLogo(this, visibleSize, 1.0f, kLogoTag);
}

void GameWelcome::consentStep() {
    if (PubUserDefaultUtil::isHaveAgreeSecret()) {
        goOn();
        return;
    }
    QozAgreementLayer* agreement = QozAgreementLayer::create();
    if (!agreement) return;
    // The popup reports acceptance through this delegate; refusing sends nothing, so the screen
    // stays where it is.
    agreement->setDelegate(this);
    addChild(agreement, kAgreementZOrder, kAgreementTag);
}

void GameWelcome::QozAgreementLayerOK() {
    // Consent is stored before going on, so consentStep finds it on a later start and shows no
    // popup.
    PubUserDefaultUtil::setHaveAgreeSecret(true);
    goOn();
}

// Both timers start together; set during creation they count from the first frame shown.
void GameWelcome::goOn() {
    PubHttpRequestUtil::getInstance()->initData();
    scheduleOnce([this](float dt) { initVideoRewardTimer(dt); }, kVideoDelay, "initVideoRewardTimer");
    scheduleOnce([this](float dt) { toMainTimer(dt); }, kMainDelay, "toMainTimer");
}

void GameWelcome::initVideoRewardTimer(float) {
    RewardVideoUtil::getInstance()->initVideoReward();
}

void GameWelcome::toMainTimer(float) {
    // The scene is replaced only when the hub was really created; a null scene never reaches the
    // director.
    if (engine::Scene* hub = QozMain::createScene()) engine::Director::getInstance()->replaceScene(hub);
}
