/*
 * Checks the picture game's manager without opening its screen: which picture and characters a
 * level gets, when progress is stored and which configuration rows apply. The manager is a
 * singleton that reads its data in initGameData, so the fixture installs the levels first and a
 * test that adds rows loads again.
 */
#include <algorithm>

#include "modes/CaiScreenEnv.h"

namespace {

class ChengyuCaiPlayManagerTest : public caitest::CaiScreenTest {
protected:
    void SetUp() override {
        caitest::CaiScreenTest::SetUp();
        installLevels();
        model->initGameData();
    }
    ChengyuCaiPlayManager* model = ChengyuCaiPlayManager::getInstance();
};

TEST_F(ChengyuCaiPlayManagerTest, ALevelBeyondTheLastKeepsItsNumberAndShowsTheLastPicture) {
    struct Case {
        int level;
        // The picture may differ from the level: with three pictures, level 4 and level 201 keep
        // their numbers and both show picture 3.
        int shownId;
        const char* idiom;
    } cases[] = {{1, 1, "对牛弹琴"}, {3, 3, "守株待兔"}, {4, 3, "守株待兔"}, {201, 3, "守株待兔"}};
    EXPECT_EQ(model->getMaxLevelNum(), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        model->initCurrLevelData(c.level);
        EXPECT_EQ(model->getCurrLevelNum(), c.level);
        EXPECT_EQ(model->getCurrLevelInfo().id, c.shownId);
        EXPECT_EQ(model->getCurrLevelInfo().resulttext, c.idiom);
        const std::vector<std::string> pool = model->getSelectBoxList();
        ASSERT_EQ(pool.size(), 15u);
        // The pool of 15 must hold each answer character, or the level could not be solved.
        for (const std::string& ch : ChengyuCaiPlayManager::answerCharacters(model->getCurrLevelInfo()))
            EXPECT_NE(std::find(pool.begin(), pool.end(), ch), pool.end()) << ch;
    }
}

TEST_F(ChengyuCaiPlayManagerTest, NextLevelStoresProgressOnlyAtANewHigh) {
    struct Case {
        // Progress moves only when the next level exceeds the stored one: level 1 with 3 stored
        // leads to 2 and stores nothing, while level 2 with 2 stored leads to 3, which is stored
        // and sent.
        int level, stored, storedAfter;
        size_t requests;
    } cases[] = {{1, 3, 3, 0}, {2, 2, 3, 1}, {3, 1, 4, 1}};
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        PubUserDefaultUtil::setUserCaiLevelID(c.stored);
        model->initCurrLevelData(c.level);
        model->initNextLevelData();
        EXPECT_EQ(PubUserDefaultUtil::getUserCaiLevelID(), c.storedAfter);
        EXPECT_EQ(model->getCurrLevelNum(), c.level + 1);
        sent += c.requests;
        if (c.requests) {
            ASSERT_TRUE(waitForTagged("saveUserLevel", sent));
        }
        // The wait accepts more than it asks for, so this exact count catches a request too many.
        EXPECT_EQ(requestsTagged("saveUserLevel"), sent);
    }
}

TEST_F(ChengyuCaiPlayManagerTest, RulesComeFromThePictureRowsAndTheLastRowOfANameWins) {
    // The type 1 row would allow level 1 and must be ignored. Of the two picture rows the one with
    // sortby 2 wins, so the coin shows from level 3 and not from level 2.
    addRows(chaintest::ruleSql(1, "coinClick", 1, 1, 0) + chaintest::ruleSql(2, "coinClick", 2, 0, 0, "", 1) +
            chaintest::ruleSql(2, "coinClick", 3, 0, 0, "", 2) +
            chaintest::ruleSql(2, "redPaper", 1, 1, 0, "startnum=1&addnum=1&removenum=0&gold=120"));
    // The rows were added after SetUp had loaded the data, hence the second load.
    model->initGameData();
    EXPECT_FALSE(model->isShowWithConfig("coinClick", 1));
    EXPECT_FALSE(model->isShowWithConfig("coinClick", 2));
    EXPECT_TRUE(model->isShowWithConfig("coinClick", 3));
    EXPECT_EQ(model->getCoinWithConfig("redPaper", 4), 100);  // cash mode off: the picture game's default
    cashMode(true);
    // The rule's 120 counts in cash mode alone, and passing all levels brings the default of 100
    // back.
    EXPECT_EQ(model->getCoinWithConfig("redPaper", 4), 120);
    PubUserDefaultUtil::setUserCaiIsAllpass(1);
    EXPECT_EQ(model->getCoinWithConfig("redPaper", 4), 100);
}

}  // namespace
