#include "modes/ChainScreenEnv.h"
#include "rewards/PubReceiveCoinLayer.h"
#include "rewards/UseUpTipLayer.h"
#include "ui/common/PubGuideLayer.h"

using chaintest::idiomSql;

namespace {

class CYJLPlayGridLayerTest : public chaintest::ChainScreenTest {
protected:
    void SetUp() override {
        chaintest::ChainScreenTest::SetUp();
        installDb(chaintest::twoLevels());
    }
    int stored(const char* key) { return engine::UserDefault::getInstance()->getIntegerForKey(key); }
};

TEST_F(CYJLPlayGridLayerTest, TheGridIsCentredInItsBandAndThePoolRunsEightARow) {
    // Level 3 is level 1 moved two columns right and three rows down: the same place on screen.
    addRows(idiomSql({3, 1, "一|心|一|意", 0, 4, 3, 2, 4}) + idiomSql({3, 2, "一|马|当|先", 1, 4, 3, 3, 3}));
    openChain(1);
    ASSERT_EQ(grid->cellCount(), 7u);
    ASSERT_EQ(grid->candidateCount(), 3u);
    const engine::Size box = grid->cellAt(0)->getContentSize();
    const float W = visible().width, H = visible().height;
    const int w = static_cast<int>(box.width), h = static_cast<int>(box.height);
    // Four columns and four rows used.
    EXPECT_EQ(cell(1, 1)->getPosition(),
              engine::Vec2(static_cast<int>(w / 2.0f + (W - (w + 2) * 4) / 2),
                           static_cast<int>(0.85f * H - h / 2.0f - (h + 2) * 5 / 2.0f)));
    EXPECT_EQ(cell(3, 1)->getPositionY(),
              static_cast<int>(0.85f * H - h / 2.0f - (h + 2) * 5 / 2.0f - 2 * (h + 2)));
    EXPECT_EQ(grid->candidateAt(2)->getPosition(),
              engine::Vec2(static_cast<int>(w + 2 * (w + 2)), static_cast<int>(0.2f * H)));
    // Given cells are yellow and disabled, cells to fill white and empty.
    EXPECT_EQ(cell(1, 1)->getSkin(), "jlplay_box_yellow.png");
    EXPECT_FALSE(cell(1, 1)->isEnabled());
    EXPECT_EQ(cell(1, 1)->getWordText(), "一");
    EXPECT_EQ(cell(1, 2)->getWordText(), "");
    // The cursor starts on the first cell to fill.
    EXPECT_EQ(cell(1, 2)->getSkin(), "jlplay_box_checked.png");
    EXPECT_EQ(grid->getChildByTag(CYJLPlayGridLayer::kCursorTag)->getPosition(), cell(1, 2)->getPosition());
    const engine::Vec2 first = cell(1, 1)->getPosition();

    openChain(3);
    EXPECT_EQ(cell(4, 3)->getPosition(), first);
    auto* label = dynamic_cast<engine::Label*>(grid->getChildByTag(CYJLPlayGridLayer::kLevelLabelTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "第3关");

    // Level 4: five idioms with two to fill each, ten candidates: eight, then two on a row below.
    std::string rows;
    for (int k = 0; k < 5; ++k) rows += idiomSql({4, k + 1, "一|心|一|意", 0, 1 + 2 * k, 1, 2, 4});
    addRows(rows);
    openChain(4);
    ASSERT_EQ(grid->candidateCount(), 10u);
    const int top = static_cast<int>(0.2f * H), below = static_cast<int>(0.2f * H - (h + 4));
    struct Place {
        int index, x, y;
    } places[] = {{0, w, top}, {7, w + 7 * (w + 2), top}, {8, w, below}, {9, w + (w + 2), below}};
    for (const Place& p : places)
        EXPECT_EQ(grid->candidateAt(p.index)->getPosition(), engine::Vec2(p.x, p.y)) << p.index;
}

TEST_F(CYJLPlayGridLayerTest, FillingTappingAndSwappingMoveCharactersBetweenCellsAndPool) {
    openChain(1);
    tapCandidate("意");  // into 心's cell: wrong, but the idiom is not full yet
    EXPECT_EQ(cell(1, 2)->getWordText(), "意");
    EXPECT_EQ(cell(1, 2)->getSkin(), "jlplay_box_white_red.png");
    EXPECT_EQ(candidate("意"), nullptr);
    EXPECT_EQ(grid->getCursorIndex(), 3);  // on to 意's cell

    // Tapping the filled cell empties it, the character goes back, the cursor follows.
    testsupport::tap(cell(1, 2));
    EXPECT_EQ(cell(1, 2)->getWordText(), "");
    EXPECT_NE(candidate("意"), nullptr);
    EXPECT_EQ(grid->getCursorIndex(), 1);
    EXPECT_EQ(cell(1, 2)->getSkin(), "jlplay_box_checked.png");
    EXPECT_EQ(cell(1, 4)->getSkin(), "jlplay_box_white.png");

    tapCandidate("心");
    EXPECT_EQ(cell(1, 2)->getWordText(), "心");
    EXPECT_EQ(effectCount("sound/onError.mp3"), 0);
}

TEST_F(CYJLPlayGridLayerTest, TheCursorSearchesBackAndAFillIntoAMarkedCellSwapsItsCharacterBack) {
    openChain(1);
    // From the last cell to fill, the next empty one lies behind: the nearest of them.
    testsupport::tap(cell(3, 1));
    tapCandidate("当");
    EXPECT_EQ(cell(3, 1)->getButtonStatus(), CYJLBoxControlButton::kStatusSolved);
    EXPECT_EQ(grid->getCursorIndex(), indexOf(cell(1, 4)));

    // 一当一心: both marked; the cursor, already on a marked cell, stays there.
    openChain(1);
    tapCandidate("当");
    EXPECT_EQ(grid->getCursorIndex(), indexOf(cell(1, 4)));
    tapCandidate("心");
    EXPECT_EQ(cell(1, 2)->getButtonStatus(), CYJLBoxControlButton::kStatusWrong);
    EXPECT_EQ(cell(1, 4)->getButtonStatus(), CYJLBoxControlButton::kStatusWrong);
    EXPECT_EQ(grid->getCursorIndex(), indexOf(cell(1, 4)));
    EXPECT_EQ(grid->getChildByTag(CYJLPlayGridLayer::kCursorTag)->getPosition(), cell(1, 4)->getPosition());
    EXPECT_EQ(candidate("心"), nullptr);

    // A fill into the marked cell puts its character back into the pool.
    tapCandidate("意");
    EXPECT_EQ(cell(1, 4)->getWordText(), "意");
    EXPECT_NE(candidate("心"), nullptr);
    EXPECT_EQ(candidate("意"), nullptr);
    // Still wrong at 心's cell: the cursor moves to the one marked cell.
    EXPECT_EQ(cell(1, 2)->getButtonStatus(), CYJLBoxControlButton::kStatusWrong);
    EXPECT_EQ(grid->getCursorIndex(), indexOf(cell(1, 2)));
}

TEST_F(CYJLPlayGridLayerTest, AFullWrongIdiomIsMarkedAndTheCursorJumpsToItsFirstError) {
    openChain(1);
    testsupport::tap(cell(1, 4));
    tapCandidate("当");  // 意's cell
    testsupport::tap(cell(1, 2));
    tapCandidate("意", true);  // 心's cell: 一意一当, two wrong
    EXPECT_EQ(cell(1, 2)->getButtonStatus(), CYJLBoxControlButton::kStatusWrong);
    EXPECT_EQ(cell(1, 4)->getButtonStatus(), CYJLBoxControlButton::kStatusWrong);
    EXPECT_EQ(cell(1, 2)->getSkin(), "jlplay_box_error.png");
    EXPECT_EQ(effectCount("sound/onError.mp3"), 1);
    EXPECT_EQ(grid->getCursorIndex(), 1);
    // The wrong-answer tutorial is shown over the first wrong cell, once per installation.
    auto* guide = dynamic_cast<PubGuideLayer*>(grid->getChildByTag(CYJLPlayGridLayer::kGuideTag));
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getHoleRect().origin, cell(1, 2)->getBoundingBox().origin);
    EXPECT_TRUE(PubUserDefaultUtil::isHavaShowGuiderTip(2));
    grid->removeChildByTag(CYJLPlayGridLayer::kGuideTag);

    // The wrong cell emptied and left again turns plain; refilled right, the idiom is solved.
    testsupport::tap(cell(1, 2));
    EXPECT_EQ(cell(1, 2)->getWordText(), "");
    testsupport::tap(cell(1, 4));
    EXPECT_EQ(cell(1, 2)->getButtonStatus(), CYJLBoxControlButton::kStatusPlain);
    EXPECT_EQ(cell(1, 2)->getSkin(), "jlplay_box_white.png");
    tapCandidate("意");
    testsupport::tap(cell(1, 2));
    tapCandidate("心");
    EXPECT_EQ(grid->getChildByTag(CYJLPlayGridLayer::kGuideTag), nullptr);
    EXPECT_EQ(cell(1, 2)->getButtonStatus(), CYJLBoxControlButton::kStatusSolved);
}

TEST_F(CYJLPlayGridLayerTest, SolvingAnIdiomTurnsItRedSendsLuckyCoinsAndOffersTheBubbleOnce) {
    addRows(chaintest::ruleSql(1, "coinClick", 1, 1, 0));
    cashMode(true);
    openChain(1);
    tapCandidate("心");
    const engine::Vec2 used = candidate("意")->getPosition();
    tapCandidate("意");
    for (int col = 1; col <= 4; ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(cell(1, col)->getSkin(), "jlplay_box_red.png");
        EXPECT_FALSE(cell(1, col)->isEnabled());
    }
    engine::Node* bubble = grid->getChildByTag(CYJLPlayGridLayer::kBubbleTag);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getPositionX(), used.x);
    testsupport::advance(1.2);
    EXPECT_EQ(bubble->getPosition(), used);  // at rest between its jumps
    EXPECT_EQ(effectCount("sound/coin.mp3"), 5);
    testsupport::snapshot("chain_solved_idiom");

    // The bubble pays 25 at once on a tap, the popup follows 0.3 s later.
    const int before = PubUserDefaultUtil::getUserGoldCoin();
    testsupport::tap(bubble);
    EXPECT_EQ(grid->getChildByTag(CYJLPlayGridLayer::kBubbleTag), nullptr);
    EXPECT_EQ(childOf<PubReceiveCoinLayer>(grid), nullptr);
    testsupport::advance(0.35);
    EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), before + 25);
    ASSERT_NE(childOf<PubReceiveCoinLayer>(grid), nullptr);
    EXPECT_EQ(childOf<PubReceiveCoinLayer>(grid)->getIsCaiLevel(), 0);
    ASSERT_TRUE(waitForCoinEvents(1));
    EXPECT_EQ(coinEvents().back(), (GoldcoinEventInfo{25, 1, 1, 2, "成语接龙领取金币奖励", ""}));
    EXPECT_EQ(analytics.names().back(), "jielong_coinClick");
}

TEST_F(CYJLPlayGridLayerTest, NoBubbleWithoutCashModeOrOnALevelTheRuleLeavesOut) {
    struct Case {
        bool cash;
        int ruleStart;
    };
    for (const Case& c : {Case{false, 1}, Case{true, 2}}) {
        SCOPED_TRACE(c.cash);
        addRows("delete from app_config where type=1;" +
                chaintest::ruleSql(1, "coinClick", c.ruleStart, 0, 0));
        cashMode(c.cash);
        openChain(1);
        tapCandidate("心");
        tapCandidate("意");
        EXPECT_EQ(grid->getChildByTag(CYJLPlayGridLayer::kBubbleTag), nullptr);
        EXPECT_EQ(grid->getCoinBubble().getCoinShown(), false);
    }
}

}  // namespace

#include "hub/QozMain.h"

namespace {

TEST_F(CYJLPlayGridLayerTest, HomeReplacesTheScreenWithTheHub) {
    openChain(2);
    testsupport::tap(
        testsupport::findByTags(grid, {CYJLPlayGridLayer::kMenuTag, CYJLPlayGridLayer::kHomeTag}));
    testsupport::frame();
    ASSERT_EQ(runningScene()->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<QozMain*>(runningScene()->getChildren()[0]), nullptr);
}

}  // namespace

namespace {

TEST_F(CYJLPlayGridLayerTest, AFillThatSolvesOneIdiomAndFillsAnotherWronglyCountsAsWrong) {
    // Level 3: 一心一意 across to (1,4), 意气风发 down from it; 三心二意 needs a second 意.
    addRows(idiomSql({3, 1, "一|心|一|意", 0, 1, 1, 4, 4}) + idiomSql({3, 2, "意|气|风|发", 1, 1, 4, 1, 3}) +
            idiomSql({3, 3, "三|心|二|意", 0, 6, 1, 4, 4}) + chaintest::ruleSql(1, "coinClick", 1, 1, 0));
    cashMode(true);
    openChain(3);
    testsupport::tap(cell(3, 4));
    tapCandidate("意");  // 风's cell: 意气意_ is not full yet
    EXPECT_EQ(effectCount("sound/onError.mp3"), 0);
    testsupport::tap(cell(1, 4));
    tapCandidate("意", true);
    // 一心一意 is solved and marked, 意气意发 is wrong: the check says wrong.
    EXPECT_EQ(cell(1, 1)->getSkin(), "jlplay_box_red.png");
    EXPECT_EQ(grid->getItemSolvedMap().at(1), 1);
    EXPECT_EQ(cell(3, 4)->getButtonStatus(), CYJLBoxControlButton::kStatusWrong);
    EXPECT_EQ(effectCount("sound/onError.mp3"), 1);
    EXPECT_EQ(grid->getChildByTag(CYJLPlayGridLayer::kBubbleTag), nullptr);
    EXPECT_EQ(grid->cellAt(grid->getCursorIndex()), cell(3, 4));
}

}  // namespace
