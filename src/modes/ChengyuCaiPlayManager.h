#pragma once

#include <string>
#include <vector>

#include "data/ConfigRecords.h"
#include "data/ContentRecords.h"

// The picture-idiom mode's state: the level played, its record and
// candidates, and the mode's remote rules. Draws nothing.
class ChengyuCaiPlayManager {
public:
    static ChengyuCaiPlayManager* getInstance();
    virtual ~ChengyuCaiPlayManager() = default;

    // Virtual on purpose, like every manager's accessors; nothing overrides them.
    virtual int getCurrLevelNum() const { return currLevelNum; }
    virtual void setCurrLevelNum(int level) { currLevelNum = level; }
    virtual int getMaxLevelNum() const { return maxLevelNum; }
    virtual void setMaxLevelNum(int level) { maxLevelNum = level; }
    virtual ChengyucaiLevelInfo getCurrLevelInfo() const { return currLevelInfo; }
    virtual void setCurrLevelInfo(ChengyucaiLevelInfo info) { currLevelInfo = std::move(info); }
    virtual std::vector<std::string> getSelectBoxList() const { return selectBoxList; }
    virtual void setSelectBoxList(std::vector<std::string> list) { selectBoxList = std::move(list); }
    virtual AppConfigList getAppConfigList() const { return appConfigList; }
    virtual void setAppConfigList(AppConfigList list) { appConfigList = std::move(list); }

    // The highest level and the mode's rule rows, from the content database.
    void initGameData();
    // Loads a level; one beyond the last shows the last level's picture under its own number.
    void initCurrLevelData(int level);
    // Stores the level after the current one as reached when that is a new
    // high; true when it did. Run before a pass reward is credited, so a kill
    // after the credit never replays the level for its reward.
    bool storePassedLevel();
    // Tells the backend the stored progress; after the reward's coin event,
    // which its account answer must not overtake.
    void sendStoredLevel();
    // Stores and sends the progress as above, then loads the next level.
    void initNextLevelData();

    // The picture idiom's level rules.
    AppConfigInfo getAppConfigInfo(const std::string& name) const;
    bool isShowWithConfig(const std::string& name, int level) const;
    int getCoinWithConfig(const std::string& name, int level) const;

    // The answer characters of a level, one per answer box.
    static std::vector<std::string> answerCharacters(const ChengyucaiLevelInfo& info);

private:
    ChengyuCaiPlayManager() = default;
    ChengyuCaiPlayManager(const ChengyuCaiPlayManager&) = delete;
    ChengyuCaiPlayManager& operator=(const ChengyuCaiPlayManager&) = delete;

    int currLevelNum = 0;
    int maxLevelNum = 0;
    ChengyucaiLevelInfo currLevelInfo;
    std::vector<std::string> selectBoxList;
    AppConfigList appConfigList;
};
