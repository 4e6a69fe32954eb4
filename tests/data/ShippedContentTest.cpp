// Reads the content database that the build writes into the resource folder
// through every query the game runs. Skipped until the database is built.
#include <gtest/gtest.h>

#include "app/AppConstants.h"
#include "data/DataTestEnv.h"
#include "data/PubDBDataAccess.h"
#include "data/PubDBUtil.h"

TEST(ShippedContent, EveryReadRunsAndEveryLevelIsPlayable) {
    const std::string shipped = std::string(ZQFZ_RES_DIR) + "/" + DB_FILE_NAME;
    if (!engine::FileUtils::getInstance()->isFileExist(shipped)) GTEST_SKIP() << "no " << shipped;
    DataTestEnv env;
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(ZQFZ_RES_DIR);

    PubDBUtil::getInstance()->initDB();
    EXPECT_FALSE(PubDBUtil::versionSortsBefore(PubDBUtil::getInstance()->getDBVersion(), DB_VERSION));

    auto* access = PubDBDataAccess::getInstance();
    const int chainLevels = access->getJieLongMaxLevelNum();
    EXPECT_GE(chainLevels, 1);
    for (int level = 1; level <= chainLevels; ++level) {
        EXPECT_FALSE(access->getChengyuLevelItemList(level).list.empty()) << "idiom-chain level " << level;
    }
    const int pictureLevels = access->getCaiMaxLevelNum();
    EXPECT_GE(pictureLevels, 1);
    for (int id = 1; id <= pictureLevels; ++id) {
        ChengyucaiLevelInfo level = access->getChengyucaiLevelInfo(id);
        EXPECT_EQ(level.id, id);
        EXPECT_EQ(access->getCaiWordList({"a", "b", "c", "d"}).size(), 15u);
    }

    std::vector<SubjectCateInfo> top = access->getSubjectCateList("");
    EXPECT_FALSE(top.empty());
    for (auto& parent : top) {
        for (auto& child : access->getSubjectCateList(parent.category)) {
            if (child.category == "chengyujl" || child.category == "caichengyu") continue;
            SCOPED_TRACE(child.category);
            const int levels = access->getQozCaiMaxLevelNum(child.category);
            EXPECT_GE(levels, 1);
            for (int level = 1; level <= levels; ++level) {
                SubjectInfo question = access->getSubjectInfo(child.category, level);
                EXPECT_GT(question.id, 0) << level;
                EXPECT_FALSE(access->getQozCaiWordList({"a", "b"}, question.word_template).empty());
            }
        }
    }
    EXPECT_FALSE(access->getSubjectAllSubCateList().empty());
    access->getAppConfigList(3);
    access->getGradeInfo(1);
    access->getCashList();
    access->getFriendConfigInfo();

    for (auto& line : env.lines()) ADD_FAILURE() << line;
}
