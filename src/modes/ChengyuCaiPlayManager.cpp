#include "modes/ChengyuCaiPlayManager.h"

#include "core/PubCustomStringUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "data/PubDBDataAccess.h"
#include "modes/common/LevelRules.h"
#include "net/PubHttpRequestUtil.h"

ChengyuCaiPlayManager* ChengyuCaiPlayManager::getInstance() {
    static ChengyuCaiPlayManager* instance = new ChengyuCaiPlayManager();
    return instance;
}

void ChengyuCaiPlayManager::initGameData() {
    PubDBDataAccess* db = PubDBDataAccess::getInstance();
    setMaxLevelNum(db->getCaiMaxLevelNum());
    setAppConfigList(AppConfigList());
    setAppConfigList(db->getAppConfigList(2));
}

std::vector<std::string> ChengyuCaiPlayManager::answerCharacters(const ChengyucaiLevelInfo& info) {
    // An empty record (no levels at all) has no answer rather than one empty box.
    if (info.resulttext_split.empty()) return {};
    // A stored text such as "画|蛇|添|足" becomes four pieces, in reading order.
    return PubCustomStringUtil::splitStr(info.resulttext_split, "|");
}

void ChengyuCaiPlayManager::initCurrLevelData(int level) {
    setCurrLevelNum(level);
    PubDBDataAccess* db = PubDBDataAccess::getInstance();
    // With 10 levels, asking for 12 fetches record 10 while getCurrLevelNum still returns 12.
    const int shown = level <= getMaxLevelNum() ? level : getMaxLevelNum();
    setCurrLevelInfo(db->getChengyucaiLevelInfo(shown));
    setSelectBoxList(db->getCaiWordList(answerCharacters(getCurrLevelInfo())));
}

bool ChengyuCaiPlayManager::storePassedLevel() {
    const int level = getCurrLevelNum();
    if (level < PubUserDefaultUtil::getUserCaiLevelID()) return false;
    PubUserDefaultUtil::setUserCaiLevelID(level + 1);
    return true;
}

void ChengyuCaiPlayManager::sendStoredLevel() {
    PubHttpRequestUtil::getInstance()->saveUserLevel();
}

void ChengyuCaiPlayManager::initNextLevelData() {
    if (storePassedLevel()) sendStoredLevel();
    initCurrLevelData(getCurrLevelNum() + 1);
}

AppConfigInfo ChengyuCaiPlayManager::getAppConfigInfo(const std::string& name) const {
    return LevelRules::picture().getAppConfigInfo(appConfigList, name);
}

bool ChengyuCaiPlayManager::isShowWithConfig(const std::string& name, int level) const {
    return LevelRules::picture().isShowWithConfig(appConfigList, name, level);
}

int ChengyuCaiPlayManager::getCoinWithConfig(const std::string& name, int level) const {
    return LevelRules::picture().getCoinWithConfig(appConfigList, name, level);
}
