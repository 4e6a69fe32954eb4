/*
 * Checks the quiz's level model on fixture categories: which question and pieces a level loads,
 * when finishing a level raises the stored one, and whose rows and keys a category reads. The
 * model is one shared instance, so a test picks a category and initialises the game data through
 * enter(), then loads a level before asking for the current or next question. Stored levels sit
 * outside the model in the user defaults, under the category's key.
 */
#include <algorithm>

#include "hub/QuizTestEnv.h"

namespace quiztest {
namespace {

using P = PubUserDefaultUtil;

QozCaiPlayManager* model() {
    return QozCaiPlayManager::getInstance();
}

class QozCaiPlayManagerTest : public QuizTest {
protected:
    void enter(int categoryId) {
        model()->setSubjectCateInfo(category(categoryId));
        model()->initGameData();
    }
};

TEST_F(QozCaiPlayManagerTest, LoadsTheLevelItIsGivenAndTheLastQuestionAboveTheTop) {
    struct Case {
        const char* name;
        int categoryId;
        int level;
        int questionId;  // 0: the empty record
        int candidates;
    };
    // Level 5 of a three-question category plays question 3 yet still reports 5, so the level
    // number and the question's place can differ.
    const Case cases[] = {
        {"first level", 7, 1, 1, 15},  {"middle", 7, 2, 2, 15},
        {"last", 7, 3, 3, 15},         {"above the top keeps its number", 7, 5, 3, 15},
        {"six pieces", 10, 3, 12, 15}, {"a category without questions", 12, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enter(c.categoryId);
        model()->initCurrLevelData(c.level);
        EXPECT_EQ(model()->getCurrLevelNum(), c.level);
        const SubjectInfo q = model()->getCurrLevelInfo();
        EXPECT_EQ(q.id, c.questionId);
        const std::vector<std::string> list = model()->getSelectBoxList();
        ASSERT_EQ(static_cast<int>(list.size()), c.candidates);
        for (const std::string& piece : QozCaiPlayManager::answerPieces(q))
            EXPECT_NE(std::find(list.begin(), list.end(), piece), list.end()) << piece;
    }
}

TEST_F(QozCaiPlayManagerTest, NextLevelRaisesTheStoredLevelOnlyFromItsTop) {
    struct Case {
        const char* name;
        int playing;
        int stored;
        int storedAfter;
        size_t requests;
    };
    // The stored level becomes playing + 1 once playing has reached it: playing 2 gives 3 from a
    // stored 2 and from a stored 1, while playing 1 leaves a stored 3 alone and sends nothing.
    const Case cases[] = {
        {"below the stored level", 1, 3, 3, 0},
        {"at the stored level", 2, 2, 3, 1},
        {"above it (a replay after the top)", 2, 1, 3, 1},
    };
    // Requests pile up over the cases, so the expected total runs 0, 1, 2.
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enter(7);
        P::setUserLevelId("pics", c.stored);
        model()->initCurrLevelData(c.playing);
        model()->initNextLevelData();
        EXPECT_EQ(P::getUserLevelId("pics"), c.storedAfter);
        EXPECT_EQ(model()->getCurrLevelNum(), c.playing + 1);
        EXPECT_EQ(model()->getCurrLevelInfo().id, c.playing + 1);
        sent += c.requests;
        ASSERT_TRUE(waitForTagged("saveUserCataLevel", sent));
        EXPECT_EQ(requestsTagged("saveUserCataLevel"), sent);
    }
    const auto requests = http->requests();
    // Searching from the back finds the last case's request, which carries the raised level 3, not
    // the level 2 just played.
    const auto last = std::find_if(requests.rbegin(), requests.rend(),
                                   [](auto& r) { return r.tag == "saveUserCataLevel"; });
    ASSERT_NE(last, requests.rend());
    const std::string query = last->url + "&" + last->body;
    EXPECT_NE(query.find("level_category=pics"), std::string::npos) << query;
    EXPECT_NE(query.find("level_categoryid=7"), std::string::npos) << query;
    EXPECT_NE(query.find("levelid=3"), std::string::npos) << query;
}

TEST_F(QozCaiPlayManagerTest, EachCategoryKeepsItsOwnCountLevelAndRules) {
    addRows(ruleSql(4, "interstitial", 2, 0, 0) + ruleSql(2, "interstitial", 1, 0, 0));
    enter(7);
    EXPECT_EQ(model()->getMaxLevelNum(), 3);
    EXPECT_TRUE(model()->isShowWithConfig("interstitial", 2));
    EXPECT_FALSE(model()->isShowWithConfig("interstitial", 1));  // the picture idiom's row is not the quiz's
    P::setUserLevelId("pics", 3);

    enter(9);
    EXPECT_EQ(model()->getMaxLevelNum(), 4);
    EXPECT_EQ(P::getUserLevelId("mixed"), 1);
    EXPECT_EQ(P::getUserLevelId("pics"), 3);
    model()->initCurrLevelData(3);
    EXPECT_EQ(model()->getNextLevelInfo().id, 9);
    EXPECT_EQ(model()->getCurrLevelNum(), 3);  // asking ahead changes nothing
    // Past the top, looking ahead gives the empty record, whereas initCurrLevelData falls back to
    // the last question.
    model()->initCurrLevelData(4);
    EXPECT_EQ(model()->getNextLevelInfo().id, 0);
}

TEST_F(QozCaiPlayManagerTest, VideoCoinsFallBackOnceThePictureIdiomIsAllPassed) {
    cashMode(true);
    addRows(ruleSql(4, "redPaper", 1, 1, 0, "startnum=1&addnum=1&removenum=0&gold=40"));
    enter(7);
    EXPECT_EQ(model()->getCoinWithConfig("redPaper", 2), 40);
    // Nothing but this flag changes between the two equal queries, so it alone takes the answer
    // from the rule's 40 to 100.
    P::setUserCaiIsAllpass(1);
    EXPECT_EQ(model()->getCoinWithConfig("redPaper", 2), 100);
}

}  // namespace
}  // namespace quiztest
