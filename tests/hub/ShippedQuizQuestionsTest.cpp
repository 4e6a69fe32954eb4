#include <filesystem>

#include "hub/QuizTestEnv.h"

namespace quiztest {
namespace {

namespace fs = std::filesystem;

class ShippedQuizQuestionsTest : public QuizTest {};

// Every shipped question of every quiz category, dealt on the quiz screen with
// its shipped picture or song already fetched, and played as a player would:
// its media shows, its answer's characters are tapped among the candidates in
// order, and the level-passed screen follows.
TEST_F(ShippedQuizQuestionsTest, EveryQuestionIsSolvedFromItsCandidates) {
    fs::copy_file(std::string(ZQFZ_RES_DIR) + "/zqfzlocal.db", dbPath(),
                  fs::copy_options::overwrite_existing);
    // The picture store's files as an earlier visit left them in the writable folder.
    fs::copy(ZQFZ_MEDIA_DIR, dir.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);

    auto* db = PubDBDataAccess::getInstance();
    int categories = 0;
    for (const SubjectCateInfo& parent : db->getSubjectCateList("")) {
        for (const SubjectCateInfo& child : db->getSubjectCateList(parent.category)) {
            // The hub opens the two idiom games for these, not the quiz.
            if (child.category == "chengyujl" || child.category == "caichengyu") continue;
            SCOPED_TRACE(child.category);
            ++categories;
            const int levels = db->getQozCaiMaxLevelNum(child.category);
            EXPECT_GE(levels, 15);
            for (int level = 1; level <= levels; ++level) {
                SCOPED_TRACE("level " + std::to_string(level));
                ASSERT_NE(openQuiz(child.id, level), nullptr);
                const SubjectInfo question = QozCaiPlayManager::getInstance()->getCurrLevelInfo();
                ASSERT_EQ(question.level_num, level);
                if (QuizMedia::isPicture(question.imagename)) {
                    EXPECT_TRUE(shown(QuizMedia::kPictureTag)) << "no picture " << question.imagename;
                } else {
                    ASSERT_TRUE(QuizMedia::isSong(question.imagename)) << question.imagename;
                    ASSERT_FALSE(music().empty());
                    EXPECT_EQ(music().back(), QuizMedia::localPath(question));
                }
                const std::vector<std::string> answer = chaintest::charactersOf(question.resulttext);
                ASSERT_EQ(play->answerCount(), static_cast<int>(answer.size())) << question.resulttext;
                solve(answer);
                ASSERT_TRUE(play->isPassed()) << question.resulttext << " was not taken as right";
                testsupport::advance(CaiPlayBoard::kPassDelay + 0.1);
                ASSERT_NE(passScreen(), nullptr) << "the question did not pass";
            }
        }
    }
    EXPECT_GE(categories, 6);
    EXPECT_EQ(downloads(), 0u) << "every file was in place";
}

}  // namespace
}  // namespace quiztest
