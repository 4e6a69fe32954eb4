#include "modes/common/ModeNavigation.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "hub/QozMain.h"

void ModeNavigation::replaceWithHub() {
    if (engine::Scene* hub = QozMain::createScene()) engine::Director::getInstance()->replaceScene(hub);
}

void ModeNavigation::pushWalletHub() {
    // The wallet hub comes with the wallet; until then the buttons only click.
    engine::log("wallet hub: not available yet");
}
