#include "hub/QozCaiPlayManager.h"

#include "core/PubCustomStringUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "data/PubDBDataAccess.h"
#include "modes/common/LevelRules.h"
#include "net/PubHttpRequestUtil.h"

QozCaiPlayManager* QozCaiPlayManager::getInstance() {
    static QozCaiPlayManager* instance = new QozCaiPlayManager();
    return instance;
}

void QozCaiPlayManager::initGameData() {
    PubDBDataAccess* db = PubDBDataAccess::getInstance();
    setMaxLevelNum(db->getQozCaiMaxLevelNum(getSubjectCateInfo().category));
    setAppConfigList(AppConfigList());
    setAppConfigList(db->getAppConfigList(4));
}

std::vector<std::string> QozCaiPlayManager::answerPieces(const SubjectInfo& info) {
    // A category without questions has no board rather than one empty box.
    if (info.id == 0 || info.resulttext_split.empty()) return {};
    return PubCustomStringUtil::splitStr(info.resulttext_split, "|");
}

void QozCaiPlayManager::initCurrLevelData(int level) {
    setCurrLevelNum(level);
    PubDBDataAccess* db = PubDBDataAccess::getInstance();
    const std::string category = getSubjectCateInfo().category;
    // With 50 questions, level 51 loads question 50 while the current level number stays 51.
    const int shown = level <= getMaxLevelNum() ? level : getMaxLevelNum();
    setCurrLevelInfo(db->getSubjectInfo(category, shown));
    const SubjectInfo question = getCurrLevelInfo();
    const std::vector<std::string> pieces = answerPieces(question);
    // Without pieces the candidates are emptied too, so those of the previous question do not
    // remain.
    setSelectBoxList(pieces.empty() ? std::vector<std::string>()
                                    : db->getQozCaiWordList(pieces, question.word_template));
}

bool QozCaiPlayManager::storePassedLevel() {
    const int level = getCurrLevelNum();
    const std::string category = getSubjectCateInfo().category;
    if (level < PubUserDefaultUtil::getUserLevelId(category)) return false;
    PubUserDefaultUtil::setUserLevelId(category, level + 1);
    return true;
}

void QozCaiPlayManager::sendStoredLevel() {
    const SubjectCateInfo cate = getSubjectCateInfo();
    PubHttpRequestUtil::getInstance()->saveUserCataLevel(cate.category, cate.id);
}

void QozCaiPlayManager::initNextLevelData() {
    if (storePassedLevel()) sendStoredLevel();
    initCurrLevelData(getCurrLevelNum() + 1);
}

SubjectInfo QozCaiPlayManager::getNextLevelInfo() const {
    return PubDBDataAccess::getInstance()->getSubjectInfo(getSubjectCateInfo().category,
                                                          getCurrLevelNum() + 1);
}

AppConfigInfo QozCaiPlayManager::getAppConfigInfo(const std::string& name) const {
    return LevelRules::quiz().getAppConfigInfo(getAppConfigList(), name);
}

bool QozCaiPlayManager::isShowWithConfig(const std::string& name, int level) const {
    return LevelRules::quiz().isShowWithConfig(getAppConfigList(), name, level);
}

int QozCaiPlayManager::getCoinWithConfig(const std::string& name, int level) const {
    return LevelRules::quiz().getCoinWithConfig(getAppConfigList(), name, level);
}
