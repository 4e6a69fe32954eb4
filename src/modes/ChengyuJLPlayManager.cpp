#include "modes/ChengyuJLPlayManager.h"

#include <utility>

#include "core/PubCustomStringUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "data/PubDBDataAccess.h"
#include "engine/platform/Random.h"
#include "modes/common/ChainGrid.h"
#include "modes/common/LevelRules.h"
#include "net/PubHttpRequestUtil.h"

ChengyuJLPlayManager* ChengyuJLPlayManager::getInstance() {
    static ChengyuJLPlayManager* instance = new ChengyuJLPlayManager();
    return instance;
}

void ChengyuJLPlayManager::initGameData() {
    PubDBDataAccess* db = PubDBDataAccess::getInstance();
    maxLevelNum = db->getJieLongMaxLevelNum();
    appConfigList.list.clear();
    appConfigList = db->getAppConfigList(1);
}

void ChengyuJLPlayManager::initCurrLevelData(int level) {
    currLevelNum = level;
    clearLevelData();
    const int shown = level > maxLevelNum ? maxLevelNum : level;
    currLevelItemList = PubDBDataAccess::getInstance()->getChengyuLevelItemList(shown);
    // The pool is copied from the cells, so this call must come before the next one.
    createWordBoxList();
    createwordBoxSelectList();
}

void ChengyuJLPlayManager::cellOf(const ChengyuLevelItemInfo& item, int j, int& row, int& col) {
    ChainGrid::cellOf(item.fromrow, item.fromcol, item.isvertical == 1, j, row, col);
}

// Zero means that no cell has been seen yet, which works because rows and columns count from 1.
// Cells (3, 2) and (5, 2) give rows 3 to 5 and column 2 on both sides.
void ChengyuJLPlayManager::widenBounds(int row, int col) {
    if (boxMaxRow == 0 || boxMaxRow < row) boxMaxRow = row;
    if (boxMinRow == 0 || boxMinRow > row) boxMinRow = row;
    if (boxMaxCol == 0 || boxMaxCol < col) boxMaxCol = col;
    if (boxMinCol == 0 || boxMinCol > col) boxMinCol = col;
}

void ChengyuJLPlayManager::createWordBoxList() {
    boxMaxRow = boxMinRow = boxMaxCol = boxMinCol = 0;
    wordBoxList.list.clear();
    for (const ChengyuLevelItemInfo& item : currLevelItemList.list) {
        const std::vector<std::string> pieces = PubCustomStringUtil::splitStr(item.name_split, "|");
        if (pieces.size() != ChainGrid::kCharacters) continue;
        for (int j = 0; j < ChainGrid::kCharacters; ++j) {
            JieLongWordBoxInfo cell;
            cell.wordText = pieces[j];
            cellOf(item, j, cell.rowIndex, cell.colIndex);
            cell.boxType = ChainGrid::isBlank(j, item.sourcword_index, item.invisible_index)
                               ? JieLongWordBoxInfo::kToFill
                               : JieLongWordBoxInfo::kGiven;
            widenBounds(cell.rowIndex, cell.colIndex);
            // At a crossing the idiom that placed the cell first decides whether it is given.
            bool placed = false;
            for (const JieLongWordBoxInfo& other : wordBoxList.list)
                if (other.sameCell(cell)) {
                    placed = true;
                    break;
                }
            if (!placed) wordBoxList.list.push_back(cell);
        }
    }
}

void ChengyuJLPlayManager::createwordBoxSelectList() {
    wordBoxSelectList.list.clear();
    for (const JieLongWordBoxInfo& cell : wordBoxList.list) {
        if (cell.boxType != JieLongWordBoxInfo::kToFill) continue;
        JieLongWordBoxInfo candidate = cell;
        candidate.boxType = JieLongWordBoxInfo::kCandidate;
        wordBoxSelectList.list.push_back(candidate);
    }
    // Fisher-Yates on the engine's one seedable source, so a seeded run deals the same pool.
    auto& pool = wordBoxSelectList.list;
    for (int i = static_cast<int>(pool.size()) - 1; i > 0; --i) {
        const int j = engine::Random::uniformInt(0, i + 1);
        std::swap(pool[i], pool[j]);
    }
}

bool ChengyuJLPlayManager::storePassedLevel() {
    if (currLevelNum < PubUserDefaultUtil::getUserJLLevelID()) return false;
    PubUserDefaultUtil::setUserJLLevelID(currLevelNum + 1);
    return true;
}

void ChengyuJLPlayManager::sendStoredLevel() {
    PubHttpRequestUtil::getInstance()->saveUserLevel();
}

void ChengyuJLPlayManager::initNextLevelData() {
    if (storePassedLevel()) sendStoredLevel();
    initCurrLevelData(currLevelNum + 1);
}

void ChengyuJLPlayManager::setJLGradeInfo() {
    gradeInfo = PubDBDataAccess::getInstance()->getGradeInfo(currLevelNum);
}

// The bounds are left as they are; createWordBoxList resets them.
void ChengyuJLPlayManager::clearLevelData() {
    currLevelItemList.list.clear();
    wordBoxList.list.clear();
    wordBoxSelectList.list.clear();
}

AppConfigInfo ChengyuJLPlayManager::getAppConfigInfo(const std::string& name) const {
    return LevelRules::chain().getAppConfigInfo(appConfigList, name);
}

bool ChengyuJLPlayManager::isShowWithConfig(const std::string& name, int level) const {
    return LevelRules::chain().isShowWithConfig(appConfigList, name, level);
}

int ChengyuJLPlayManager::getCoinWithConfig(const std::string& name, int level) const {
    return LevelRules::chain().getCoinWithConfig(appConfigList, name, level);
}
