/*
 * Loads the stored idiom-chain level into the shared model, then puts the menu and grid layers on
 * the screen.
 */
#include "modes/ChengyuJLPlay.h"

#include "core/PubUserDefaultUtil.h"
#include "engine/scene/Scene.h"
#include "modes/CYJLPlayGridLayer.h"
#include "modes/CYJLPlayMenuLayer.h"
#include "modes/ChengyuJLPlayManager.h"

engine::Scene* ChengyuJLPlay::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (auto* layer = ChengyuJLPlay::create()) scene->addChild(layer);
    return scene;
}

bool ChengyuJLPlay::init() {
    if (!engine::Layer::init()) return false;
    ChengyuJLPlayManager* model = ChengyuJLPlayManager::getInstance();
    model->initGameData();
    model->initCurrLevelData(PubUserDefaultUtil::getUserJLLevelID());
    // The grade is looked up by the current level number, so the level must be loaded first.
    model->setJLGradeInfo();
    menuLayer = CYJLPlayMenuLayer::create();
    gridLayer = CYJLPlayGridLayer::create();
    if (menuLayer) addChild(menuLayer, 0);
    if (gridLayer) addChild(gridLayer, 0);
    return true;
}
