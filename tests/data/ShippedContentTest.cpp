// Reads the content database that the build writes into the resource folder
// through every query the game runs. Skipped until the database is built.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/AppConstants.h"
#include "core/AppCommentUtil.h"
#include "data/DataTestEnv.h"
#include "data/PubDBDataAccess.h"
#include "data/PubDBUtil.h"

namespace {

// The letter pool a level shows: fifteen letters, among them every letter of
// its own answer as often as the answer has it.
void expectPoolServes(const std::vector<std::string>& pool, const std::vector<std::string>& answer) {
    // Not fatal, so a pool of the wrong size still gets its letters checked and the loops over the
    // other levels go on.
    EXPECT_EQ(pool.size(), 15u);
    for (const std::string& letter : answer) {
        // Counting matters for answers that repeat a letter: 一心一意 needs 一 twice, and a pool with a
        // single one could not complete it.
        const auto needed = std::count(answer.begin(), answer.end(), letter);
        EXPECT_GE(std::count(pool.begin(), pool.end(), letter), needed) << letter;
    }
    // An empty entry would take up one of the fifteen places without offering a letter.
    for (const std::string& letter : pool) EXPECT_FALSE(letter.empty());
}

}  // namespace

TEST(ShippedContent, EveryReadRunsAndEveryLevelIsPlayable) {
    const std::string shipped = std::string(ZQFZ_RES_DIR) + "/" + DB_FILE_NAME;
    // Checked before env is created, so a tree without the built database skips the test instead
    // of failing it.
    if (!engine::FileUtils::getInstance()->isFileExist(shipped)) GTEST_SKIP() << "no " << shipped;
    DataTestEnv env;
    // Set after env exists, so that the start below copies the shipped file and not env's own
    // resource copy. The working copy still goes to env's folder.
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(ZQFZ_RES_DIR);

    PubDBUtil::getInstance()->initDB();
    // A shipped version sorting before DB_VERSION would look outdated right after installing, and
    // every start would copy it again.
    EXPECT_FALSE(PubDBUtil::versionSortsBefore(PubDBUtil::getInstance()->getDBVersion(), DB_VERSION));

    auto* access = PubDBDataAccess::getInstance();
    const int chainLevels = access->getJieLongMaxLevelNum();
    EXPECT_GE(chainLevels, 1);
    // Walking from 1 to the highest number also finds gaps, since a missing level comes back as an
    // empty list.
    for (int level = 1; level <= chainLevels; ++level) {
        EXPECT_FALSE(access->getChengyuLevelItemList(level).list.empty()) << "idiom-chain level " << level;
    }
    const int pictureLevels = access->getCaiMaxLevelNum();
    EXPECT_GE(pictureLevels, 1);
    for (int id = 1; id <= pictureLevels; ++id) {
        SCOPED_TRACE("picture level " + std::to_string(id));
        ChengyucaiLevelInfo level = access->getChengyucaiLevelInfo(id);
        // A gap in the ids shows up here, because a missing level returns id 0.
        EXPECT_EQ(level.id, id);
        const std::vector<std::string> answer = AppCommentUtil::splitStr(level.resulttext_split, "|");
        EXPECT_EQ(answer.size(), 4u);
        expectPoolServes(access->getCaiWordList(answer), answer);
    }

    std::vector<SubjectCateInfo> top = access->getSubjectCateList("");
    EXPECT_FALSE(top.empty());
    for (auto& parent : top) {
        for (auto& child : access->getSubjectCateList(parent.category)) {
            // These two get their levels from the idiom-chain and picture queries checked above,
            // not from the question table.
            if (child.category == "chengyujl" || child.category == "caichengyu") continue;
            SCOPED_TRACE(child.category);
            const int levels = access->getQozCaiMaxLevelNum(child.category);
            EXPECT_GE(levels, 1);
            for (int level = 1; level <= levels; ++level) {
                SCOPED_TRACE("level " + std::to_string(level));
                SubjectInfo question = access->getSubjectInfo(child.category, level);
                EXPECT_GT(question.id, 0);
                const std::vector<std::string> answer = AppCommentUtil::splitStr(question.resulttext_split, "|");
                EXPECT_FALSE(answer.empty());
                // The fillers follow the question's word_template, so a template without enough
                // filler words fails here with a short pool.
                expectPoolServes(access->getQozCaiWordList(answer, question.word_template), answer);
            }
        }
    }
    EXPECT_FALSE(access->getSubjectAllSubCateList().empty());
    // The configuration the game starts with before the backend's base data arrives.
    const AppConfigList appWide = access->getAppConfigList(3);
    // Fatal, because the next line reads the first element, which an empty list does not have.
    ASSERT_FALSE(appWide.list.empty());
    EXPECT_EQ(appWide.list[0].name, "params_config");
    EXPECT_FALSE(access->getAppConfigList(1).list.empty());
    EXPECT_FALSE(access->getGradeInfo(1).grade_name.empty());
    const CashList tiers = access->getCashList();
    EXPECT_FALSE(tiers.list.empty());
    for (const CashInfo& tier : tiers.list) EXPECT_GT(tier.price, 0) << tier.id;
    EXPECT_GT(access->getFriendConfigInfo().active_goldcoin, 0);

    // Reads that fail and levels that cannot be placed still return something and only log.
    // Turning every line into a failure at the very end catches those from all the reads above.
    for (auto& line : env.lines()) ADD_FAILURE() << line;
}
