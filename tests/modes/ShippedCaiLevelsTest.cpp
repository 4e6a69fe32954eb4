#include <filesystem>

#include "modes/CaiScreenEnv.h"

namespace {

class ShippedCaiLevelsTest : public caitest::CaiScreenTest {};

// Every shipped level, dealt on the screen and played as a player would: its
// picture shows, the idiom's characters are tapped among the candidates in
// order, and the level-passed screen follows.
TEST_F(ShippedCaiLevelsTest, EveryLevelIsSolvedFromItsCandidates) {
    std::filesystem::copy_file(std::string(ZQFZ_RES_DIR) + "/zqfzlocal.db", dbPath(),
                               std::filesystem::copy_options::overwrite_existing);
    ChengyuCaiPlayManager::getInstance()->initGameData();
    const int levels = ChengyuCaiPlayManager::getInstance()->getMaxLevelNum();
    ASSERT_GE(levels, 60);
    for (int level = 1; level <= levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_NE(openCai(level), nullptr);
        const ChengyucaiLevelInfo info = ChengyuCaiPlayManager::getInstance()->getCurrLevelInfo();
        ASSERT_EQ(info.id, level);
        EXPECT_NE(play->getChildByTag(CaiPlayBoard::kPictureTag), nullptr) << "no picture " << info.imagename;
        const std::vector<std::string> answer = chaintest::charactersOf(info.resulttext);
        ASSERT_EQ(play->answerCount(), static_cast<int>(answer.size())) << info.resulttext;
        tapAll(answer);
        ASSERT_EQ(boxTexts(), answer);
        ASSERT_TRUE(play->isPassed()) << info.resulttext << " was not taken as right";
        testsupport::advance(CaiPlayBoard::kPassDelay + 0.1);
        ASSERT_NE(dynamic_cast<CYCaiSuccessLayer*>(passScreen()), nullptr) << "the level did not pass";
    }
}

}  // namespace
