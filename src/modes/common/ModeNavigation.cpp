#include "modes/common/ModeNavigation.h"

#include "engine/base/Director.h"
#include "engine/base/Log.h"

void ModeNavigation::replaceWithHub() {
    engine::log("hub: not built yet");
}

void ModeNavigation::pushWalletHub() {
    engine::log("wallet hub: not built yet");
}
