/*
 * Leads out of a game by asking the target screen for a scene and handing it to the Director only
 * when one came back, so a failed creation leaves the running scene in place.
 */
#include "modes/common/ModeNavigation.h"

#include "core/AppConfigParamUtil.h"
#include "core/AppSoundUtil.h"
#include "engine/base/Director.h"
#include "hub/QozMain.h"
#include "wallet/ExchangeHome.h"

namespace {
constexpr int kClickSound = 5;
}

void ModeNavigation::replaceWithHub() {
    if (engine::Scene* hub = QozMain::createScene()) engine::Director::getInstance()->replaceScene(hub);
}

void ModeNavigation::pushWalletHub() {
    if (engine::Scene* wallet = ExchangeHome::createScene())
        engine::Director::getInstance()->pushScene(wallet);
}

bool ModeNavigation::openWalletHubFromPassScreen() {
    if (!AppConfigParamUtil::getInstance()->isOpenCash()) return false;
    AppSoundUtil::playSound(kClickSound);
    pushWalletHub();
    return true;
}
