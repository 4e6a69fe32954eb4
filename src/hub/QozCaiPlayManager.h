#pragma once

#include <string>
#include <vector>

#include "data/ConfigRecords.h"
#include "data/ContentRecords.h"

// The brain quiz's state: the category the hub handed over, the level of it
// being played, the question and its candidates, and the quiz's remote
// rules. Draws nothing.
class QozCaiPlayManager {
public:
    static QozCaiPlayManager* getInstance();
    virtual ~QozCaiPlayManager() = default;

    // Virtual on purpose, like every manager's accessors; nothing overrides them.
    virtual int getCurrLevelNum() const { return currLevelNum; }
    virtual void setCurrLevelNum(int level) { currLevelNum = level; }
    virtual int getMaxLevelNum() const { return maxLevelNum; }
    virtual void setMaxLevelNum(int level) { maxLevelNum = level; }
    virtual SubjectCateInfo getSubjectCateInfo() const { return subjectCateInfo; }
    virtual void setSubjectCateInfo(SubjectCateInfo info) { subjectCateInfo = std::move(info); }
    virtual SubjectInfo getCurrLevelInfo() const { return currLevelInfo; }
    virtual void setCurrLevelInfo(SubjectInfo info) { currLevelInfo = std::move(info); }
    virtual std::vector<std::string> getSelectBoxList() const { return selectBoxList; }
    virtual void setSelectBoxList(std::vector<std::string> list) { selectBoxList = std::move(list); }
    virtual AppConfigList getAppConfigList() const { return appConfigList; }
    virtual void setAppConfigList(AppConfigList list) { appConfigList = std::move(list); }

    // The category's question count and the quiz's rule rows, from the content database.
    void initGameData();
    // Loads a level; one beyond the last shows the last question under its own number.
    void initCurrLevelData(int level);
    // Stores the category's level after the current one as reached when that is a new
    // high; true when it did. Run before a pass reward is credited, so a kill
    // after the credit never replays the level for its reward.
    bool storePassedLevel();
    // Tells the backend the stored progress; after the reward's coin event,
    // which its account answer must not overtake.
    void sendStoredLevel();
    // Stores and sends the progress as above, then loads the next level.
    void initNextLevelData();
    // The question after the current one; id 0 when there is none. Changes nothing.
    SubjectInfo getNextLevelInfo() const;

    // The quiz's level rules.
    AppConfigInfo getAppConfigInfo(const std::string& name) const;
    bool isShowWithConfig(const std::string& name, int level) const;
    int getCoinWithConfig(const std::string& name, int level) const;

    // The answer pieces of a question, one per answer box; none for an empty record.
    static std::vector<std::string> answerPieces(const SubjectInfo& info);

private:
    QozCaiPlayManager() = default;
    QozCaiPlayManager(const QozCaiPlayManager&) = delete;
    QozCaiPlayManager& operator=(const QozCaiPlayManager&) = delete;

    int currLevelNum = 0;
    int maxLevelNum = 0;
    SubjectCateInfo subjectCateInfo;
    SubjectInfo currLevelInfo;
    std::vector<std::string> selectBoxList;
    AppConfigList appConfigList;
};
