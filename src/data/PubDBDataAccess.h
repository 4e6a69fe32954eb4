#pragma once

#include <string>
#include <vector>

#include "data/ConfigRecords.h"
#include "data/ContentRecords.h"
#include "data/DBStatement.h"

// Every statement the game runs against the content database, one operation
// per query, each turning rows into records. A query that finds nothing or
// fails gives an empty list, 0, or a record with id 0. Main thread only.
class PubDBDataAccess {
public:
    static PubDBDataAccess* getInstance();
    virtual ~PubDBDataAccess() = default;

    // Idiom chain and picture idiom.
    int getJieLongMaxLevelNum();
    ChengyuLevelItemList getChengyuLevelItemList(int level);
    int getCaiMaxLevelNum();
    ChengyucaiLevelInfo getChengyucaiLevelInfo(int id);
    // The given words plus random filler characters, 15 in all, shuffled together.
    std::vector<std::string> getCaiWordList(std::vector<std::string> words);
    ChengyuBaseInfo getChengyuBaseInfo(const std::string& name);

    ChengyuLevelItemInfo mapToChengyuLevelItemInfo(const DBRow& row);
    ChengyucaiLevelInfo mapToChengyucaiLevelInfo(const DBRow& row);
    ChengyuBaseInfo mapToChengyuBaseInfo(const DBRow& row);

    // Brain quiz. An empty parent lists the top-level categories.
    std::vector<SubjectCateInfo> getSubjectCateList(const std::string& parent);
    std::vector<SubjectCateInfo> getSubjectAllSubCateList();
    SubjectCateInfo getSubjectCateInfo(int id);
    int getQozCaiMaxLevelNum(const std::string& category);
    SubjectInfo getSubjectInfo(const std::string& category, int level);
    // "xingming" takes 4 surname fillers ("xing") and given-name fillers
    // ("ming") up to 15; any other template its own fillers up to 15.
    std::vector<std::string> getQozCaiWordList(std::vector<std::string> words, const std::string& category);

    SubjectCateInfo mapToSubjectCateInfo(const DBRow& row);
    SubjectInfo mapToSubjectInfo(const DBRow& row);

    // Remote configuration. Writes run only inside a base-data batch, reads only outside one.
    void deleteAppConfigData();
    void addAppConfigList(AppConfigList list);
    void addAppConfigInfo(AppConfigInfo info);
    AppConfigList getAppConfigList(int type);
    AppConfigInfo mapToAppConfigInfo(const DBRow& row);

    // Base-data import: one connection and one transaction around all its deletes and adds.
    void beginBatchBaseData();
    // False when the import was rolled back: the tables keep what they held.
    bool endBatchBaseData();

    void deleteGradeConfigData();
    void addGradeConfigList(GradeList list);
    void addGradeConfigInfo(GradeInfo info);
    void deleteCashConfigData();
    void addCashConfigList(CashList list);
    void addCashConfigInfo(CashInfo info);
    void deleteFriendConfigData();
    void addFriendConfigInfo(FriendConfigInfo info);
    void deleteHonorConfigData();
    void addHonorConfigList(HonorConfigList list);
    void addHonorConfigInfo(HonorConfigInfo info);
    void deleteTasksConfigData();
    void addTasksConfigList(TasksConfigList list);
    void addTasksConfigInfo(TasksConfigInfo info);

    // The active grade whose span holds level n, the lowest beginnum first.
    GradeInfo getGradeInfo(int n);
    CashList getCashList();
    FriendConfigInfo getFriendConfigInfo();

    GradeInfo mapToGradeInfo(const DBRow& row);
    CashInfo mapToCashInfo(const DBRow& row);
    FriendConfigInfo mapToFriendConfigInfo(const DBRow& row);

private:
    PubDBDataAccess() = default;
    PubDBDataAccess(const PubDBDataAccess&) = delete;
    PubDBDataAccess& operator=(const PubDBDataAccess&) = delete;

};
