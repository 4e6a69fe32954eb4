#include "modes/CYJLGradeAwardLayer.h"
#include "modes/ChainScreenEnv.h"
#include "modes/common/CYJLGradeLayer.h"
#include "rewards/InterstitialUtil.h"

using chaintest::idiomSql;

namespace {

// Twelve one-idiom levels, two grades: 1..10 and 11..20 with 200 coins.
std::string twelveLevels() {
    // All twelve rows hold the same idiom with one blank, so a test can check any level through
    // the same cell. The second grade runs to 20, past the last level that exists.
    std::string rows;
    for (int level = 1; level <= 12; ++level) rows += idiomSql({level, 1, "三|心|二|意", 0, 2, 2, 3, 3});
    return rows + chaintest::gradeSql(1, "童生", 1, 10, 100, 0) +
           chaintest::gradeSql(2, "秀才", 11, 20, 200, 0);
}

class CYJLLevelFlowTest : public chaintest::ChainScreenTest {
protected:
    void SetUp() override {
        chaintest::ChainScreenTest::SetUp();
        installDb(twelveLevels());
        host.provide(HostActivityBridge::kClassName, "showBudScreenVideo", "()V");
    }
    CYJLGradeLayer* gradeLayer() const { return childOf<CYJLGradeLayer>(grid); }
    int level() const { return ChengyuJLPlayManager::getInstance()->getCurrLevelNum(); }
};

TEST_F(CYJLLevelFlowTest, NextBuildsTheNextLevelAndAPromotionOpensTheGradePopup) {
    struct Case {
        int passed;
        bool promotion;
    };
    // Going from 5 to 6 stays in the first grade; going from 10 to 11 enters the second.
    for (const Case& c : {Case{5, false}, Case{10, true}}) {
        SCOPED_TRACE(c.passed);
        openChain(c.passed);
        grid->jlsuccessLayerNextLevel();
        EXPECT_EQ(level(), c.passed + 1);
        EXPECT_EQ(PubUserDefaultUtil::getUserJLLevelID(), c.passed + 1);
        // An empty blank and a single candidate show that the board was rebuilt for the new level.
        EXPECT_EQ(cell(2, 4)->getWordText(), "");
        EXPECT_EQ(grid->candidateCount(), 1u);
        ASSERT_EQ(gradeLayer() != nullptr, c.promotion);
        if (!c.promotion) continue;
        EXPECT_FALSE(gradeLayer()->getIsAllPass());
        EXPECT_EQ(gradeLayer()->getGadeInfo().grade_name, "秀才");
        EXPECT_EQ(gradeLayer()->getLocalZOrder(), 3);
    }
    testsupport::snapshot("chain_grade_promotion");
}

TEST_F(CYJLLevelFlowTest, ContinuingFromAPromotionOffersTheGradeRewardOnlyWhenItCanPay) {
    // The day's videos: at most max_videocount watched still leaves one to show.
    struct Case {
        const char* name;
        bool cash;
        int allPass;
        int watched;
        int gold;
        bool award;
    };
    const Case cases[] = {
        {"cash mode", true, 0, 0, 200, true},
        {"no cash", false, 0, 0, 200, false},
        {"after a replay", true, 1, 0, 200, false},
        {"the day's last video", true, 0, 2, 200, true},
        {"no video left today", true, 0, 3, 200, false},
        {"a grade that pays nothing", true, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addRows("update grade_config set gold_coin=" + std::to_string(c.gold) + " where grade=2;");
        cashMode(c.cash, "&max_videocount=2");
        PubUserDefaultUtil::setWitchVideoCount(c.watched);
        PubUserDefaultUtil::setUserJLIsAllpass(c.allPass);
        openChain(10);
        grid->jlsuccessLayerNextLevel();
        ASSERT_NE(gradeLayer(), nullptr);
        testsupport::tap(
            testsupport::findByTags(gradeLayer(), {CYJLGradeLayer::kMenuTag, CYJLGradeLayer::kContinueTag}));
        EXPECT_EQ(gradeLayer(), nullptr);
        auto* award = childOf<CYJLGradeAwardLayer>(grid);
        ASSERT_EQ(award != nullptr, c.award);
        if (award) {
            EXPECT_EQ(award->getGadeInfo().gold_coin, 200);
        }
    }
    grid->cyjlgradeAwardLayerGainSuccess(200);
    EXPECT_EQ(messageOn(grid), "您已获得200金币奖励");
}

TEST_F(CYJLLevelFlowTest, TheLastLevelOpensTheAllPassedPopupAndReplayStartsAgainAtOne) {
    openChain(12);
    grid->jlsuccessLayerNextLevel();
    // There is no level 13, so the number stays at 12 while the popup opens.
    EXPECT_EQ(level(), 12);
    ASSERT_NE(gradeLayer(), nullptr);
    EXPECT_TRUE(gradeLayer()->getIsAllPass());
    testsupport::snapshot("chain_all_passed");
    // Beyond the last one it shows again.
    openChain(14);
    grid->jlsuccessLayerNextLevel();
    ASSERT_NE(gradeLayer(), nullptr);

    testsupport::tap(
        testsupport::findByTags(gradeLayer(), {CYJLGradeLayer::kMenuTag, CYJLGradeLayer::kReplayTag}));
    EXPECT_EQ(gradeLayer(), nullptr);
    EXPECT_EQ(level(), 1);
    EXPECT_EQ(PubUserDefaultUtil::getUserJLLevelID(), 1);
    EXPECT_EQ(PubUserDefaultUtil::getUserJLIsAllpass(), 1);
    // Replay sets the current level back to 1 but keeps the highest one, 12, under its own key,
    // and the request below reports the same number.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("userJLLevelIDMax"), 12);
    EXPECT_EQ(cell(2, 4)->getWordText(), "");
    EXPECT_FALSE(grid->isLevelSolved());
    ASSERT_TRUE(waitForTagged("saveUserAllPass", 1));
    // Other requests may be in the list, so the form values are checked just on the one with this
    // tag.
    for (auto& r : http->requests())
        if (r.tag == "saveUserAllPass") {
            EXPECT_EQ(chaintest::formValue(r.body, "allpass_type"), "1");
            EXPECT_EQ(chaintest::formValue(r.body, "allpass_levelid"), "12");
        }
}

TEST_F(CYJLLevelFlowTest, ASelectedLevelPreloadsAnInterstitialAndTheScreenWithdrawsAsItsListener) {
    addRows(chaintest::ruleSql(1, "interstitial", 3, 9, 0));
    cashMode(false, "&open_bud_interstitial=1&bud_mod_interstitial=1");
    // The service reads its switches once per process: read these, whoever made it.
    InterstitialUtil::getInstance()->loadAppConfigInfo();
    host.provide(HostActivityBridge::kClassName, "requestBudScreenVideo", "()V");
    openChain(2);
    EXPECT_EQ(host.count("requestBudScreenVideo"), 0u);
    openChain(3);
    EXPECT_EQ(host.count("requestBudScreenVideo"), 1u);
    grid->jlsuccessLayerNextLevel();
    EXPECT_EQ(InterstitialUtil::getInstance()->getDelegate(), static_cast<InterstitialUtilDelegate*>(grid));
    showScreen();  // the chain is left
    EXPECT_EQ(InterstitialUtil::getInstance()->getDelegate(), nullptr);
}

TEST_F(CYJLLevelFlowTest, LeavingALevelThatAskedForNoInterstitialLeavesTheSwitchesToTheBaseData) {
    if (InterstitialUtil::getInstanceIfMade())
        GTEST_SKIP() << "the service was made earlier in this process";
    host.provide(HostActivityBridge::kClassName, "requestBudScreenVideo", "()V");
    openChain(2);  // no rule selects it: no preload, no service
    showScreen();  // left before the base data has arrived
    EXPECT_EQ(InterstitialUtil::getInstanceIfMade(), nullptr);
    // The base data switches the interstitials on; the next level that asks preloads.
    cashMode(false, "&open_bud_interstitial=1&bud_mod_interstitial=1");
    InterstitialUtil::getInstance()->initInterstitial();
    EXPECT_EQ(host.count("requestBudScreenVideo"), 1u);
}

TEST_F(CYJLLevelFlowTest, ALevelTheInterstitialRuleSelectsShowsOneOnTheWayOn) {
    addRows(chaintest::ruleSql(1, "interstitial", 3, 9, 0));
    // 3 is the rule's start and 12 the next level it selects, while 4 lies between. 12 is also the
    // last level, so the interstitial must show even when no further level is built.
    for (int passed : {3, 4, 12}) {
        SCOPED_TRACE(passed);
        // Without clearing, the call from level 3 would still be counted for level 4, which
        // expects none.
        host.clearCalls();
        openChain(passed);
        grid->jlsuccessLayerNextLevel();
        EXPECT_EQ(host.count("showBudScreenVideo"), passed == 4 ? 0u : 1u);
    }
}

}  // namespace
