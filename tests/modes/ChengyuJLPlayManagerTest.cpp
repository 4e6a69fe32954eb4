/*
 * Exercises the play model of the idiom chain mode on small hand-written levels. Rows go into a
 * test database, the model reads them and builds one level, and the tests then check the grid
 * cells, the shuffled pool of characters to fill, the grid bounds, the level number, the stored
 * progress and the grade. The model is a single shared instance, so a test loads its own rows
 * before looking at it.
 */
#include <algorithm>

#include "modes/ChainTestEnv.h"

using chaintest::Idiom;
using chaintest::idiomSql;

namespace {

class ChengyuJLPlayManagerTest : public chaintest::ChainTest {
protected:
    static ChengyuJLPlayManager* model() { return ChengyuJLPlayManager::getInstance(); }
    // The order matters: the rows must be installed before initGameData reads the game data, and
    // the level is built from that data last. Calling load again replaces the previous level,
    // which lets a loop run several cases on the one model.
    void load(const std::string& rows, int level = 1) {
        installDb(rows);
        model()->initGameData();
        model()->initCurrLevelData(level);
    }
    static std::vector<std::string> chars(const JieLongWordBoxList& list) {
        std::vector<std::string> out;
        for (auto& b : list.list) out.push_back(b.wordText);
        return out;
    }
};

TEST_F(ChengyuJLPlayManagerTest, ACrossingAddsNoCellAndTheFirstIdiomDecidesWhetherItIsGiven) {
    struct Case {
        const char* name;
        Idiom first, second;
        // Expected boxType of the shared 一 cell: 1 is a given character, 0 is one the player has
        // to fill.
        int crossingType;
        std::vector<std::string> pool;
    };
    const Case cases[] = {
        // 一 given by the first idiom, hidden by the second: it stays given.
        {"given first",
         {1, 1, "一|心|一|意", 0, 1, 1, 2, 4},
         {1, 2, "一|马|当|先", 1, 1, 1, 1, 3},
         1,
         {"心", "意", "当"}},
        // Hidden by the first, given by the second: the player fills it.
        {"hidden first",
         {1, 1, "一|心|一|意", 0, 1, 1, 1, 1},
         {1, 2, "一|马|当|先", 1, 1, 1, 3, 3},
         0,
         {"一", "当"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(idiomSql(c.first) + idiomSql(c.second));
        const auto cells = model()->getWordBoxList().list;
        // Two idioms of four characters sharing one cell give 4 + 4 - 1 = 7 cells. The check stops
        // the test before cells[4] is read from a shorter list.
        ASSERT_EQ(cells.size(), 7u);
        EXPECT_EQ(cells[0].wordText, "一");
        EXPECT_EQ(cells[0].boxType, c.crossingType);
        // The second idiom's own cells follow the first's, from its second character on.
        EXPECT_EQ(cells[4].wordText, "马");
        EXPECT_EQ(cells[4].rowIndex, 2);
        EXPECT_EQ(cells[4].colIndex, 1);
        auto pool = chars(model()->getWordBoxSelectList());
        auto want = c.pool;
        std::sort(pool.begin(), pool.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(pool, want);
        // Pool entries carry their own type, 2, distinct from the 0 and 1 used for grid cells.
        for (auto& b : model()->getWordBoxSelectList().list) EXPECT_EQ(b.boxType, 2);
    }
}

TEST_F(ChengyuJLPlayManagerTest, HiddenPositionsBadSplitsAndBounds) {
    // 千军万马 hides one character when both indices agree; 四面八方 none (out of range);
    // a three-piece split adds nothing; every placed character widens the bounds.
    load(idiomSql({1, 1, "千|军|万|马", 1, 2, 3, 2, 2}) + idiomSql({1, 2, "四|面|八|方", 0, 6, 4, 0, 5}) +
         idiomSql({1, 3, "不|完|整", 0, 9, 9, 1, 2}));
    const auto cells = model()->getWordBoxList().list;
    ASSERT_EQ(cells.size(), 8u);
    int toFill = 0;
    for (auto& b : cells) toFill += b.boxType == 0;
    EXPECT_EQ(toFill, 1);
    EXPECT_EQ(cells[1].wordText, "军");
    EXPECT_EQ(cells[1].boxType, 0);
    EXPECT_EQ(chars(model()->getWordBoxSelectList()), std::vector<std::string>{"军"});
    // 千军万马 runs down from row 2, column 3, to row 5; 四面八方 runs across row 6 from column 4 to 7.
    // Together they span rows 2 to 6 and columns 3 to 7. The rejected idiom at row 9, column 9
    // must not stretch them.
    EXPECT_EQ(model()->getBoxMinRow(), 2);
    EXPECT_EQ(model()->getBoxMaxRow(), 6);
    EXPECT_EQ(model()->getBoxMinCol(), 3);
    EXPECT_EQ(model()->getBoxMaxCol(), 7);
}

TEST_F(ChengyuJLPlayManagerTest, ACharacterToFillTwiceIsTwiceInTheShuffledPool) {
    // Positions 1 and 3 of the first idiom are both 一, and positions 2 and 4 of the second are 心
    // and 意. The pool therefore holds four entries, not three distinct characters.
    load(idiomSql({1, 1, "一|心|一|意", 0, 1, 1, 1, 3}) + idiomSql({1, 2, "三|心|二|意", 0, 3, 1, 2, 4}));
    auto pool = chars(model()->getWordBoxSelectList());
    std::sort(pool.begin(), pool.end());
    EXPECT_EQ(pool, (std::vector<std::string>{"一", "一", "心", "意"}));

    // The same seed deals the same order; the pool is shuffled, not in cell order.
    std::vector<std::vector<std::string>> deals;
    // Seed 1 appears twice to prove repeatability. Seeding must come right before
    // initCurrLevelData, since building the level is what deals the pool.
    for (uint32_t seed : {1u, 1u, 2u, 3u, 4u}) {
        engine::Random::seed(seed);
        model()->initCurrLevelData(1);
        deals.push_back(chars(model()->getWordBoxSelectList()));
    }
    EXPECT_EQ(deals[0], deals[1]);
    // One different deal is enough, because another seed may happen to produce the same order.
    EXPECT_TRUE(std::any_of(deals.begin(), deals.end(), [&](auto& d) { return d != deals[0]; }));
}

TEST_F(ChengyuJLPlayManagerTest, ALevelBeyondTheLastShowsTheLastLevelUnderItsOwnNumber) {
    load(chaintest::twoLevels(), 5);
    EXPECT_EQ(model()->getMaxLevelNum(), 2);
    // The requested number 5 is kept although only two levels exist; just the content falls back
    // to level 2.
    EXPECT_EQ(model()->getCurrLevelNum(), 5);
    ASSERT_EQ(model()->getCurrLevelItemList().list.size(), 1u);
    EXPECT_EQ(model()->getCurrLevelItemList().list[0].name, "三心二意");
}

TEST_F(ChengyuJLPlayManagerTest, NextLevelStoresAndSendsTheProgressOnlyAtANewHigh) {
    struct Case {
        int played, stored, storedAfter;
        size_t saves;
    };
    // Playing 5 with 9 stored moves on to 6 and leaves the record alone. Playing 9 reaches 10, and
    // playing 12 reaches 13, both above 9, so each is stored and sent once.
    for (const Case& c : {Case{5, 9, 9, 0}, Case{9, 9, 10, 1}, Case{12, 9, 13, 1}}) {
        SCOPED_TRACE(c.played);
        load(chaintest::twoLevels(), c.played);
        PubUserDefaultUtil::setUserJLLevelID(c.stored);
        // Counted just before the step, so that only requests made by initNextLevelData enter the
        // difference.
        const size_t before = requestsTagged("saveUserLevel");
        model()->initNextLevelData();
        EXPECT_EQ(model()->getCurrLevelNum(), c.played + 1);
        EXPECT_EQ(PubUserDefaultUtil::getUserJLLevelID(), c.storedAfter);
        if (c.saves) {
            ASSERT_TRUE(http->waitForRequests(before + 1));
        }
        EXPECT_EQ(requestsTagged("saveUserLevel") - before, c.saves);
    }
}

TEST_F(ChengyuJLPlayManagerTest, GradeAndRulesComeFromTheDatabase) {
    load(chaintest::twoLevels() + chaintest::gradeSql(1, "童生", 1, 10, 100, 0) +
             chaintest::gradeSql(2, "秀才", 11, 20, 200, 1) + chaintest::ruleSql(1, "redPaper", 3, 5, 0) +
             chaintest::ruleSql(2, "redPaper", 4, 5, 0),
         12);
    model()->setJLGradeInfo();
    EXPECT_EQ(model()->getGradeInfo().grade_name, "秀才");
    // Two rule rows share the name redPaper. The answer is yes for 8, which is 3 + 5 from the
    // first row, and no for 9, which is 4 + 5 from the second.
    EXPECT_TRUE(model()->isShowWithConfig("redPaper", 8));
    EXPECT_FALSE(model()->isShowWithConfig("redPaper", 9));
    model()->setCurrLevelNum(30);
    // Level 30 lies past the last grade, which ends at 20, so the grade becomes an empty one with
    // id 0 instead of staying 秀才.
    model()->setJLGradeInfo();
    EXPECT_EQ(model()->getGradeInfo().id, 0);
}

}  // namespace
