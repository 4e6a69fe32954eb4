/*
 * Checks the hint and reset buttons, the first-level tutorial and the wait after a solved level on
 * the idiom chain grid. The fixture installs two levels with a coin bubble rule and turns cash
 * mode on. A test then sets the stored hint count, opens a level and works the grid through
 * simulated taps. The grid uses the same stored count, so a test that needs it from the start sets
 * it before openChain. Outcomes are read back from cells, the candidate pool, the badge, tagged
 * child nodes and stored counters.
 */
#include "modes/ChainScreenEnv.h"
#include "rewards/UseUpTipLayer.h"
#include "ui/common/PubGuideLayer.h"

namespace {

class CYJLPlayGridLayerHintTest : public chaintest::ChainScreenTest {
protected:
    void SetUp() override {
        chaintest::ChainScreenTest::SetUp();
        // The bubble needs both cash mode and a coinClick rule that covers the level. This one
        // starts at level 1 with step 1.
        installDb(chaintest::twoLevels() + chaintest::ruleSql(1, "coinClick", 1, 1, 0));
        cashMode(true);
    }
    static void setHints(int n) {
        // Adds the difference to reach n: with 4 stored, setHints(-1) adds -5.
        PubUserDefaultUtil::addUserAnswerNum(n - PubUserDefaultUtil::getUserAnswerNum());
    }
    engine::MenuItem* menuItem(int tag) const {
        return dynamic_cast<engine::MenuItem*>(
            testsupport::findByTags(grid, {CYJLPlayGridLayer::kMenuTag, tag}));
    }
    void tapHint() {
        testsupport::tap(menuItem(CYJLPlayGridLayer::kHintTag));
        dropGuide();
    }
    engine::Sprite* badge() const {
        return dynamic_cast<engine::Sprite*>(grid->getChildByTag(CYJLPlayGridLayer::kHintBadgeTag));
    }
};

TEST_F(CYJLPlayGridLayerHintTest, TheHintBadgeShowsOneToThreeAndHidesOtherCounts) {
    openChain(2);
    // 0 and 4 lie just outside the range; 4 comes after 3, so a badge already on show has to
    // vanish again.
    for (int n : {0, 1, 2, 3, 4, -1}) {
        SCOPED_TRACE(n);
        setHints(n);
        // setHints changes only the store; updateValue brings the badge in line with it.
        grid->updateValue();
        const bool shown = n >= 1 && n <= 3;
        EXPECT_EQ(badge()->isVisible(), shown);
        if (shown) {
            EXPECT_EQ(pathOf(badge()), resource("public_num_" + std::to_string(n) + ".png"));
        }
    }
}

TEST_F(CYJLPlayGridLayerHintTest, AHintTakesTheCandidateOrElseTheCharacterFromAWrongCell) {
    setHints(3);
    openChain(1);
    // From the pool: 心 goes into the cursor cell, and the solved idiom may bring the bubble.
    tapHint();
    EXPECT_EQ(cell(1, 2)->getWordText(), "心");
    EXPECT_EQ(candidate("心"), nullptr);
    EXPECT_EQ(PubUserDefaultUtil::getUserAnswerNum(), 2);
    EXPECT_EQ(pathOf(badge()), resource("public_num_2.png"));
    EXPECT_EQ(analytics.names().back(), "jielong_tip");

    // 意 put into 当's cell by mistake: the hint for 意's cell moves it over, no candidate is used.
    testsupport::tap(cell(3, 1));
    tapCandidate("意");
    // The wrong 意 completes 一马意先, and the cursor jumps to that error at (3,1). The hint serves the
    // cursor's cell, so the cursor has to be put on (1,4) first.
    testsupport::tap(cell(1, 4));
    tapHint();
    EXPECT_EQ(cell(1, 4)->getWordText(), "意");
    EXPECT_EQ(cell(3, 1)->getWordText(), "");
    // Emptied, it is the next cell to fill.
    EXPECT_EQ(grid->cellAt(grid->getCursorIndex()), cell(3, 1));
    EXPECT_EQ(cell(1, 4)->getButtonStatus(), CYJLBoxControlButton::kStatusSolved);
    // A moved character costs a hint as well: 3 at the start, 2 after 心, now 1.
    EXPECT_EQ(PubUserDefaultUtil::getUserAnswerNum(), 1);
    // The idiom was solved by the moved character: no bubble.
    EXPECT_EQ(grid->getChildByTag(CYJLPlayGridLayer::kBubbleTag), nullptr);
    EXPECT_FALSE(grid->getCoinBubble().getCoinShown());
}

TEST_F(CYJLPlayGridLayerHintTest, OutOfHintsOpensThePopupAndARefillIsStoredAtOnce) {
    setHints(0);
    openChain(2);
    tapHint();
    auto* popup = childOf<UseUpTipLayer>(grid);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getDelegate(), static_cast<UseUpTipLayerDelegate*>(grid));
    EXPECT_EQ(popup->getKind(), 1);
    // With no hints left the tap fills nothing.
    EXPECT_EQ(cell(2, 4)->getWordText(), "");
    testsupport::snapshot("chain_out_of_hints");

    // Calls the delegate method directly, in place of the popup reporting success; the stored
    // count goes from 0 to 3.
    grid->useUpTipLayerGainTipSuccess(1);
    // Paid for is stored: leaving now keeps the hints; the badge waits for the flying "3".
    EXPECT_EQ(PubUserDefaultUtil::getUserAnswerNum(), 3);
    EXPECT_FALSE(badge()->isVisible());
    testsupport::advance(1.0);
    EXPECT_FALSE(badge()->isVisible());
    // The badge comes back between 1.0 and 1.4 seconds after the refill, and the refill node is
    // gone by then.
    testsupport::advance(0.4);
    EXPECT_TRUE(badge()->isVisible());
    EXPECT_EQ(pathOf(badge()), resource("public_num_3.png"));
    EXPECT_EQ(grid->getChildByTag(CYJLPlayGridLayer::kRefillTag), nullptr);
}

TEST_F(CYJLPlayGridLayerHintTest, ResetKeepsThePoolOrderTheHintsAndTakesTheBubbleForGood) {
    setHints(2);
    openChain(1);
    // Recorded while the pool is untouched, to compare it place by place after the reset.
    std::vector<std::string> order;
    for (size_t i = 0; i < grid->candidateCount(); ++i)
        order.push_back(grid->candidateAt(int(i))->getWordText());
    tapHint();  // 心
    tapCandidate("意");
    ASSERT_NE(grid->getChildByTag(CYJLPlayGridLayer::kBubbleTag), nullptr);

    testsupport::tap(menuItem(CYJLPlayGridLayer::kResetTag));
    dropGuide();
    EXPECT_EQ(grid->getChildByTag(CYJLPlayGridLayer::kBubbleTag), nullptr);
    for (size_t i = 0; i < grid->candidateCount(); ++i) {
        EXPECT_EQ(grid->candidateAt(int(i))->getWordText(), order[i]);
        EXPECT_TRUE(grid->candidateAt(int(i))->isVisible());
    }
    EXPECT_EQ(cell(1, 2)->getWordText(), "");
    EXPECT_EQ(cell(1, 2)->getSkin(), "jlplay_box_checked.png");
    // One of the two hints was spent on 心, and the reset does not give it back.
    EXPECT_EQ(PubUserDefaultUtil::getUserAnswerNum(), 1);
    // Solving again offers no second bubble on this level.
    tapCandidate("心");
    tapCandidate("意");
    EXPECT_EQ(grid->getChildByTag(CYJLPlayGridLayer::kBubbleTag), nullptr);
}

TEST_F(CYJLPlayGridLayerHintTest, TheFirstLevelTutorialPointsAtTheRightCandidateAtMostTwice) {
    openChain(1, true);
    // Looks the overlay up anew on each call, since a tap can replace it. Without an overlay it
    // gives an empty rectangle, so a comparison fails instead of a null pointer being read.
    auto hole = [&]() {
        auto* guide = dynamic_cast<PubGuideLayer*>(grid->getChildByTag(CYJLPlayGridLayer::kGuideTag));
        return guide ? guide->getHoleRect() : engine::Rect();
    };
    EXPECT_EQ(hole().origin, candidate("心")->getBoundingBox().origin);
    // The tap in the hole goes through to the candidate; the next overlay points at 意.
    testsupport::tap(candidate("心"));
    EXPECT_EQ(cell(1, 2)->getWordText(), "心");
    EXPECT_EQ(hole().origin, candidate("意")->getBoundingBox().origin);
    testsupport::tap(candidate("意"));
    EXPECT_EQ(grid->getChildByTag(CYJLPlayGridLayer::kGuideTag), nullptr);
    EXPECT_EQ(grid->getGuideCount(), 2);
    // Not on other levels.
    openChain(2, true);
    EXPECT_EQ(grid->getChildByTag(CYJLPlayGridLayer::kGuideTag), nullptr);
}

TEST_F(CYJLPlayGridLayerHintTest, OnceSolvedTheBoardWaitsForOnePassScreen) {
    setHints(3);
    openChain(1);
    solveLevelOne();
    ASSERT_TRUE(grid->isLevelSolved());
    // Read after solving and before the pass screen, so the later difference is the level reward
    // of 90 alone.
    const int coins = PubUserDefaultUtil::getUserGoldCoin();
    // In the two seconds before the pass screen: reset, hints and taps do nothing.
    testsupport::tap(menuItem(CYJLPlayGridLayer::kResetTag));
    tapHint();
    testsupport::tap(cell(1, 2));
    EXPECT_EQ(cell(1, 2)->getWordText(), "心");
    EXPECT_EQ(cell(1, 2)->getButtonStatus(), CYJLBoxControlButton::kStatusSolved);
    EXPECT_EQ(PubUserDefaultUtil::getUserAnswerNum(), 3);
    EXPECT_EQ(successLayer(), nullptr);
    testsupport::advance(2.0);
    ASSERT_NE(successLayer(), nullptr);
    EXPECT_EQ(successLayer()->getDelegate(), static_cast<CYJLSuccessLayerDelegate*>(grid));
    EXPECT_EQ(successLayer()->getLocalZOrder(), 3);
    // Three more seconds leave room for a second pass screen, which must not come.
    testsupport::advance(3.0);
    size_t screens = 0;
    for (auto* n : grid->getChildren()) screens += dynamic_cast<CYJLSuccessLayer*>(n) != nullptr;
    EXPECT_EQ(screens, 1u);
    ASSERT_TRUE(waitForCoinEvents(1));
    EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), coins + 90);
    EXPECT_EQ(coinEvents().size(), 1u);
}

}  // namespace
