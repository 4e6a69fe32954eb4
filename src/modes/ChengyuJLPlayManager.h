#pragma once

#include <string>

#include "data/ConfigRecords.h"
#include "data/ContentRecords.h"
#include "modes/JieLongWordBoxInfo.h"

// The idiom-chain crossword's model: the level played, its idioms expanded
// into grid cells (given or to fill) with their bounds, the shuffled pool of
// the characters to fill, the grade holding the level and the chain's remote
// rules. Its current level is the chain's level for every other screen.
class ChengyuJLPlayManager {
public:
    static ChengyuJLPlayManager* getInstance();
    virtual ~ChengyuJLPlayManager() = default;

    // Virtual on purpose, like every manager's accessors; nothing overrides them.
    virtual int getCurrLevelNum() const { return currLevelNum; }
    virtual void setCurrLevelNum(int level) { currLevelNum = level; }
    virtual int getMaxLevelNum() const { return maxLevelNum; }
    virtual void setMaxLevelNum(int level) { maxLevelNum = level; }
    virtual ChengyuLevelItemList getCurrLevelItemList() const { return currLevelItemList; }
    virtual void setCurrLevelItemList(ChengyuLevelItemList list) { currLevelItemList = std::move(list); }
    virtual JieLongWordBoxList getWordBoxList() const { return wordBoxList; }
    virtual void setWordBoxList(JieLongWordBoxList list) { wordBoxList = std::move(list); }
    virtual JieLongWordBoxList getWordBoxSelectList() const { return wordBoxSelectList; }
    virtual void setWordBoxSelectList(JieLongWordBoxList list) { wordBoxSelectList = std::move(list); }
    virtual AppConfigList getAppConfigList() const { return appConfigList; }
    virtual void setAppConfigList(AppConfigList list) { appConfigList = std::move(list); }
    virtual GradeInfo getGradeInfo() const { return gradeInfo; }
    virtual void setGradeInfo(GradeInfo grade) { gradeInfo = std::move(grade); }
    virtual int getBoxMaxRow() const { return boxMaxRow; }
    virtual void setBoxMaxRow(int row) { boxMaxRow = row; }
    virtual int getBoxMinRow() const { return boxMinRow; }
    virtual void setBoxMinRow(int row) { boxMinRow = row; }
    virtual int getBoxMaxCol() const { return boxMaxCol; }
    virtual void setBoxMaxCol(int col) { boxMaxCol = col; }
    virtual int getBoxMinCol() const { return boxMinCol; }
    virtual void setBoxMinCol(int col) { boxMinCol = col; }

    // The highest level and the chain's rule rows, from the content database.
    void initGameData();
    // Loads a level; one beyond the last shows the last level's idioms under its own number.
    void initCurrLevelData(int level);
    void createWordBoxList();
    void createwordBoxSelectList();
    // Stores the level after the current one as reached when that is a new
    // high; true when it did. Run before a pass reward is credited, so a kill
    // after the credit never replays the level for its reward.
    bool storePassedLevel();
    // Tells the backend the stored progress; after the reward's coin event,
    // which its account answer must not overtake.
    void sendStoredLevel();
    // Stores and sends the progress as above, then loads the next level.
    void initNextLevelData();
    void setJLGradeInfo();
    void clearLevelData();

    // The chain's level rules.
    AppConfigInfo getAppConfigInfo(const std::string& name) const;
    bool isShowWithConfig(const std::string& name, int level) const;
    int getCoinWithConfig(const std::string& name, int level) const;

    // The cell of character j (0 to 3) of an idiom.
    static void cellOf(const ChengyuLevelItemInfo& item, int j, int& row, int& col);

private:
    ChengyuJLPlayManager() = default;
    ChengyuJLPlayManager(const ChengyuJLPlayManager&) = delete;
    ChengyuJLPlayManager& operator=(const ChengyuJLPlayManager&) = delete;

    void widenBounds(int row, int col);

    int currLevelNum = 0;
    int maxLevelNum = 0;
    ChengyuLevelItemList currLevelItemList;
    JieLongWordBoxList wordBoxList;
    JieLongWordBoxList wordBoxSelectList;
    AppConfigList appConfigList;
    GradeInfo gradeInfo;
    int boxMaxRow = 0;
    int boxMinRow = 0;
    int boxMaxCol = 0;
    int boxMinCol = 0;
};
