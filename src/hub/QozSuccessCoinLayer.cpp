#include "hub/QozSuccessCoinLayer.h"

#include "hub/QozCaiPlayManager.h"

namespace {

QozCaiPlayManager* model() {
    return QozCaiPlayManager::getInstance();
}

}  // namespace

int QozSuccessCoinLayer::currentLevel() const {
    return model()->getCurrLevelNum();
}

bool QozSuccessCoinLayer::videoRuleSelects(int level) const {
    return model()->isShowWithConfig("redPaper", level);
}

int QozSuccessCoinLayer::videoRuleGold(int level) const {
    return model()->getCoinWithConfig("redPaper", level);
}

bool QozSuccessCoinLayer::storePassedLevel() {
    return QozCaiPlayManager::getInstance()->storePassedLevel();
}

void QozSuccessCoinLayer::sendStoredLevel() {
    QozCaiPlayManager::getInstance()->sendStoredLevel();
}

// The level is the caller's, not read again here. Event id 1 marks a video reward and 0 a plain
// pass; the bubble in QozCaiPlay uses 2.
GoldcoinEventInfo QozSuccessCoinLayer::coinEvent(int coins, int level, bool video) const {
    const SubjectCateInfo category = model()->getSubjectCateInfo();
    GoldcoinEventInfo e;
    e.goldcoin = coins;
    e.levelid = level;
    e.leveltype = category.id;
    e.event_id = video ? 1 : 0;
    e.event_name = category.categoryname + (video ? "看视频奖励" : "过关奖励");
    return e;
}
