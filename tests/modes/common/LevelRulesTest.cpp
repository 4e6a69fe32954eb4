/*
 * Checks which levels a configuration row selects and how many coins it pays, under the chain,
 * picture and quiz rules. Each test builds its rows in memory with row and listOf and hands the
 * list to the rules. Coins also depend on stored state, namely the cash mode and two all-pass
 * flags, so the coin tests set that first. When nothing pays, the chain answers 90 and the other
 * two 100.
 */
#include "modes/ChainTestEnv.h"
#include "modes/common/LevelRules.h"

namespace {

AppConfigInfo row(const std::string& name, int start, int add, int remove, const std::string& params = "",
                  int id = 1) {
    AppConfigInfo r;
    r.id = id;
    r.name = name;
    r.startnum = start;
    r.addnum = add;
    r.removenum = remove;
    r.config_params = params;
    return r;
}

AppConfigList listOf(std::vector<AppConfigInfo> rows) {
    AppConfigList l;
    l.list = std::move(rows);
    return l;
}

class LevelRulesTest : public chaintest::ChainTest {
protected:
    void SetUp() override {
        chaintest::ChainTest::SetUp();
        installDb("");
    }
};

TEST_F(LevelRulesTest, ARowSelectsItsFirstLevelThenEveryStepLeavingOutMultiples) {
    struct Case {
        int start, add, remove;
        std::vector<int> selected, left;
    };
    // With 3/5/4 the steps are 3, 8, 13, 18, 23, 28, 33, and 8 and 28 drop out as multiples of 4.
    // An add of 0 leaves only the first level, a remove of 0 excludes nothing, and -1 in any
    // column selects no level.
    const Case cases[] = {
        {3, 5, 4, {3, 13, 18, 23, 33}, {1, 2, 4, 8, 28}},
        {1, 1, 0, {1, 2, 3, 77}, {0, -1}},
        {5, 0, 0, {5}, {1, 4, 6, 10}},
        {4, 2, 4, {4, 6, 10, 14, 18}, {8, 12, 16, 5}},
        {4, 4, 4, {4}, {8, 12}},  // the first level counts even when removenum divides it
        {5, -1, 0, {}, {5, 6}},
        {5, 1, -1, {}, {5, 6}},
        {-1, 1, 0, {}, {-1, 0, 1}},
    };
    const LevelRules& rules = LevelRules::chain();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "/" << c.add << "/" << c.remove);
        const AppConfigList list = listOf({row("coinClick", c.start, c.add, c.remove)});
        for (int n : c.selected) EXPECT_TRUE(rules.isShowWithConfig(list, "coinClick", n)) << n;
        for (int n : c.left) EXPECT_FALSE(rules.isShowWithConfig(list, "coinClick", n)) << n;
        // Names match by exact case, so the row is not found here even for its own first level.
        EXPECT_FALSE(rules.isShowWithConfig(list, "coinclick", c.start));
    }
    EXPECT_FALSE(rules.isShowWithConfig(AppConfigList(), "coinClick", 1));
}

TEST_F(LevelRulesTest, TheChainTakesTheFirstOfTwoRowsThePictureAndQuizTheLast) {
    const AppConfigList list = listOf({row("redPaper", 2, 0, 0, "", 1), row("redPaper", 3, 0, 0, "", 2)});
    EXPECT_EQ(LevelRules::chain().getAppConfigInfo(list, "redPaper").startnum, 2);
    EXPECT_EQ(LevelRules::picture().getAppConfigInfo(list, "redPaper").startnum, 3);
    EXPECT_EQ(LevelRules::quiz().getAppConfigInfo(list, "redPaper").startnum, 3);
    EXPECT_EQ(LevelRules::chain().getAppConfigInfo(list, "redpaper").id, 0);
}

TEST_F(LevelRulesTest, CoinsComeFromTheFirstPayingSegment) {
    cashMode(true);
    struct Case {
        const char* params;
        int level, coins;
    };
    // Segments are split at # and tried in order. At level 5 the first one (2, 5, 8) pays 50;
    // level 4 is not in it and gets 20 from the second. A matching segment with gold=0 or
    // unreadable gold is passed over, a missing addnum means the first level only, and 12.9 is cut
    // to 12.
    const Case cases[] = {
        {"startnum=2&addnum=3&removenum=0&gold=50#startnum=1&addnum=1&removenum=0&gold=20", 5, 50},
        {"startnum=2&addnum=3&removenum=0&gold=50#startnum=1&addnum=1&removenum=0&gold=20", 4, 20},
        {"startnum=1&addnum=1&removenum=0&gold=0#startnum=1&addnum=1&removenum=0&gold=30", 9, 30},
        {"startnum=3&gold=40", 3, 40},
        {"startnum=3&gold=40", 4, 90},
        {"gold=50&removenum=3&addnum=2&startnum=1", 7, 50},
        {"gold=50&removenum=3&addnum=2&startnum=1", 9, 90},
        {"startnum=1&addnum=1&removenum=0&gold= 12.9", 2, 12},
        {"startnum=1&addnum=1&removenum=0&gold=lots", 2, 90},
        {"startnum=-1&addnum=1&removenum=0&gold=7", 4, 7},  // -1 is an ordinary number in a segment
        {"", 4, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.params << " @" << c.level);
        // The row's own columns are all -1, which selects no level, so the coins can come only
        // from the params text.
        const AppConfigList list = listOf({row("redPaper", -1, -1, -1, c.params)});
        EXPECT_EQ(LevelRules::chain().getCoinWithConfig(list, "redPaper", c.level), c.coins);
    }
    EXPECT_EQ(LevelRules::picture().getCoinWithConfig(AppConfigList(), "redPaper", 1), 100);
}

TEST_F(LevelRulesTest, CashModeOffOrAllPassedForcesTheDefault) {
    const AppConfigList list = listOf({row("redPaper", 1, 1, 0, "startnum=1&addnum=1&removenum=0&gold=30")});
    // The row pays 30 from level 1 on, so an answer of 90 or 100 shows that the default was
    // forced.
    cashMode(false);
    EXPECT_EQ(LevelRules::chain().getCoinWithConfig(list, "redPaper", 3), 90);
    EXPECT_EQ(LevelRules::quiz().getCoinWithConfig(list, "redPaper", 3), 100);
    cashMode(true);
    EXPECT_EQ(LevelRules::chain().getCoinWithConfig(list, "redPaper", 3), 30);
    // This flag affects the chain alone; the picture still pays 30 until the Cai flag is set.
    PubUserDefaultUtil::setUserJLIsAllpass(1);
    EXPECT_EQ(LevelRules::chain().getCoinWithConfig(list, "redPaper", 3), 90);
    EXPECT_EQ(LevelRules::picture().getCoinWithConfig(list, "redPaper", 3), 30);
    PubUserDefaultUtil::setUserCaiIsAllpass(1);
    EXPECT_EQ(LevelRules::picture().getCoinWithConfig(list, "redPaper", 3), 100);
    EXPECT_EQ(LevelRules::quiz().getCoinWithConfig(list, "redPaper", 3), 100);
}

}  // namespace
