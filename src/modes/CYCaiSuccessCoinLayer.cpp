#include "modes/CYCaiSuccessCoinLayer.h"

#include "modes/ChengyuCaiPlayManager.h"

namespace {

ChengyuCaiPlayManager* model() {
    return ChengyuCaiPlayManager::getInstance();
}

}  // namespace

int CYCaiSuccessCoinLayer::currentLevel() const {
    return model()->getCurrLevelNum();
}

bool CYCaiSuccessCoinLayer::videoRuleSelects(int level) const {
    return model()->isShowWithConfig("redPaper", level);
}

int CYCaiSuccessCoinLayer::videoRuleGold(int level) const {
    return model()->getCoinWithConfig("redPaper", level);
}

bool CYCaiSuccessCoinLayer::storePassedLevel() {
    return ChengyuCaiPlayManager::getInstance()->storePassedLevel();
}

void CYCaiSuccessCoinLayer::sendStoredLevel() {
    ChengyuCaiPlayManager::getInstance()->sendStoredLevel();
}

// Video and plain rewards differ only in event_id, 1 against 0, and in name.
GoldcoinEventInfo CYCaiSuccessCoinLayer::coinEvent(int coins, int level, bool video) const {
    GoldcoinEventInfo e;
    e.goldcoin = coins;
    e.levelid = level;
    e.leveltype = 2;
    e.event_id = video ? 1 : 0;
    e.event_name = video ? "看图猜成语看视频奖励" : "看图猜成语过关奖励";
    return e;
}
