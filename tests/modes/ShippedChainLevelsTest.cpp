#include <filesystem>

#include "modes/ChainScreenEnv.h"

namespace {

class ShippedChainLevelsTest : public chaintest::ChainScreenTest {};

// Every shipped level, played on the screen as a player would: the candidate
// of the cursor cell's character, until the grid is full. No idiom may come out
// wrong and each level must end on the level-passed screen.
TEST_F(ShippedChainLevelsTest, EveryLevelIsSolvedFromItsPool) {
    std::filesystem::copy_file(std::string(ZQFZ_RES_DIR) + "/zqfzlocal.db", dbPath(),
                               std::filesystem::copy_options::overwrite_existing);
    ChengyuJLPlayManager::getInstance()->initGameData();
    const int levels = ChengyuJLPlayManager::getInstance()->getMaxLevelNum();
    ASSERT_GE(levels, 200);
    for (int level = 1; level <= levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_NE(openChain(level), nullptr);
        size_t toFill = 0;
        for (size_t i = 0; i < grid->cellCount(); ++i)
            toFill += grid->cellAt(static_cast<int>(i))->getWordBoxInfo().boxType == 0;
        ASSERT_EQ(grid->candidateCount(), toFill);
        for (size_t n = 0; n < toFill; ++n) {
            CYJLBoxControlButton* cursor = grid->cellAt(grid->getCursorIndex());
            ASSERT_NE(cursor, nullptr);
            ASSERT_EQ(cursor->getWordText(), "") << "the cursor is on a filled cell";
            tapCandidate(cursor->getWordBoxInfo().wordText);
            ASSERT_NE(cursor->getButtonStatus(), CYJLBoxControlButton::kStatusWrong);
        }
        testsupport::advance(2.1);
        ASSERT_NE(successLayer(), nullptr) << "the level did not pass";
    }
}

}  // namespace
