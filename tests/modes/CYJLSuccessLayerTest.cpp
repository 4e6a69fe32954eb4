#include "core/AppCommentUtil.h"
#include "engine/render/Capture.h"
#include "hub/QozMain.h"
#include "modes/CYJLCoinLayer.h"
#include "modes/CYJLExplainLayer.h"
#include "modes/ChainScreenEnv.h"
#include "ui/common/PopupParts.h"
#include "ui/common/PubCommentLayer.h"
#include "ui/common/PubGuideLayer.h"
#include "wallet/ExchangeHome.h"

using chaintest::idiomSql;
using chaintest::ruleSql;

namespace {

// Twenty levels of one idiom each; level 3 has eleven.
std::string levels() {
    std::string rows;
    for (int level = 1; level <= 20; ++level) rows += idiomSql({level, 1, "三|心|二|意", 0, 2, 2, 3, 3});
    // Sequence 1 comes from the loop above, so 2 to 11 make eleven. The row, seq + 2, runs from 4
    // to 13 and keeps clear of the first idiom in row 2.
    for (int seq = 2; seq <= 11; ++seq) rows += idiomSql({3, seq, "一|心|一|意", 0, seq + 2, 2, 2, 2});
    return rows;
}

class CYJLSuccessLayerTest : public chaintest::ChainTest, public CYJLSuccessLayerDelegate {
protected:
    void SetUp() override {
        chaintest::ChainTest::SetUp();
        installDb(levels());
        showScreen();
    }
    void jlsuccessLayerNextLevel() override { ++nextCalls; }

    // Replaces the layer of an earlier call. create takes no level, so the manager has to hold the
    // level beforehand.
    CYJLSuccessLayer* open(int level) {
        if (layer) layer->removeFromParent();
        ChengyuJLPlayManager::getInstance()->initGameData();
        ChengyuJLPlayManager::getInstance()->initCurrLevelData(level);
        layer = CYJLSuccessLayer::create();
        layer->setDelegate(this);
        screen->addChild(layer, 3);
        testsupport::frame();
        return layer;
    }
    std::string text(int tag) const {
        auto* l = dynamic_cast<engine::Label*>(layer->getChildByTag(tag));
        // An absent label gives a marker instead of an empty string, so the two cases can be told
        // apart.
        return l ? l->getString() : "<none>";
    }
    // Gives the first direct child of type T, or null; nodes further down are not searched.
    template <typename T>
    T* popup() const {
        for (engine::Node* n : layer->getChildren())
            if (auto* t = dynamic_cast<T*>(n)) return t;
        return nullptr;
    }
    // The count is stored under a key with the current date, so it holds for today alone. 0 leaves
    // videos to watch, 51 stands for a used-up allowance.
    void allowVideos(bool allowed) {
        engine::UserDefault::getInstance()->setIntegerForKey(
            ("witchVideoCount_" + AppCommentUtil::getCurrentDate()).c_str(), allowed ? 0 : 51);
    }

    // Not owned: the parent node keeps it alive. A test whose layer has left the tree sets this to
    // null, or the next open would call removeFromParent on a freed node.
    CYJLSuccessLayer* layer = nullptr;
    int nextCalls = 0;
};

TEST_F(CYJLSuccessLayerTest, ThePassRewardFollowsTheLevelAndTheRules) {
    // Rules overlap: 4 is comment and enjoy, 7 red paper, coins, enjoy; 8 coins, comment and enjoy.
    addRows(ruleSql(1, "redPaper", 7, 0, 0) + ruleSql(1, "successCoin", 7, 1, 0) +
            ruleSql(1, "comment", 4, 4, 0) + ruleSql(1, "enjoy", 4, 1, 0));
    cashMode(true);
    struct Case {
        int level;
        bool videosLeft;
        int credited;
        const char* popup;  // "coin", "red", "comment", "enjoy" or ""
    };
    const Case cases[] = {
        {1, true, 90, "coin"}, {2, true, 60, "coin"},   {7, true, 0, "red"},   {7, false, 18, "coin"},
        {8, true, 18, "coin"}, {4, true, 0, "comment"}, {5, true, 0, "enjoy"}, {3, true, 0, ""},
    };
    size_t events = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.videosLeft ? "" : " no videos"));
        allowVideos(c.videosLeft);
        const int before = PubUserDefaultUtil::getUserGoldCoin();
        open(c.level);
        EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), before + c.credited);
        EXPECT_EQ(text(CYJLSuccessLayer::kBalanceTag), std::to_string(before + c.credited));
        if (c.credited) {
            ASSERT_TRUE(waitForCoinEvents(++events));
            EXPECT_EQ(coinEvents().back(),
                      (GoldcoinEventInfo{c.credited, c.level, 1, 0, "成语接龙过关奖励", ""}));
        }
        EXPECT_EQ(layer->getChildByTag(CYJLSuccessLayer::kPopupTag), nullptr);
        testsupport::advance(0.2);
        const std::string want = c.popup;
        EXPECT_EQ(popup<CYJLCoinLayer>() != nullptr, want == "coin");
        EXPECT_EQ(popup<JLRedPaperLayer>() != nullptr, want == "red");
        auto* comment = popup<PubCommentLayer>();
        EXPECT_EQ(comment != nullptr, want == "comment" || want == "enjoy");
        if (comment) {
            EXPECT_EQ(comment->getIsEnjoy(), want == "enjoy");
        }
        if (want == "coin") {
            auto* amount = dynamic_cast<engine::Label*>(
                popup<CYJLCoinLayer>()->getChildByTag(CYJLCoinLayer::kAmountTag));
            EXPECT_EQ(amount->getString(), "+" + std::to_string(c.credited) + "金币");
        }
        if (c.level == 1) testsupport::snapshot("chain_pass_screen_coin_popup");
        if (want == "red") testsupport::snapshot("chain_red_paper");
    }
    EXPECT_EQ(coinEvents().size(), events);
}

TEST_F(CYJLSuccessLayerTest, WithoutCashModeNothingIsPaidAndTheWalletPartsAreAbsent) {
    // The rule covers level 1, so the missing popup is due to cash mode being off and not to a
    // missing rule.
    addRows(ruleSql(1, "comment", 1, 1, 0));
    cashMode(false);
    open(1);
    testsupport::advance(0.5);
    EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), 0);
    EXPECT_EQ(layer->getChildByTag(CYJLSuccessLayer::kPopupTag), nullptr);
    for (int tag : {CYJLSuccessLayer::kBalanceTag, CYJLSuccessLayer::kHeadTag, CYJLSuccessLayer::kCoinBgTag,
                    CYJLSuccessLayer::kMilestoneTagBase})
        EXPECT_EQ(layer->getChildByTag(tag), nullptr) << tag;
    engine::Node* home =
        testsupport::findByTags(layer, {CYJLSuccessLayer::kMenuTag, CYJLSuccessLayer::kHomeItemTag});
    ASSERT_NE(home, nullptr);
    EXPECT_FLOAT_EQ(home->getPositionX(), 0.8f * home->getContentSize().width);
    EXPECT_EQ(text(CYJLSuccessLayer::kLevelTitleTag), "第1关");
    testsupport::snapshot("chain_pass_screen_no_cash");
}

TEST_F(CYJLSuccessLayerTest, InCashModeTheCoinHeaderStandsBesideTheHeadAndHomeOnTheRight) {
    cashMode(true);
    open(3);
    engine::Node* head = layer->getChildByTag(CYJLSuccessLayer::kHeadTag);
    engine::Node* header = layer->getChildByTag(CYJLSuccessLayer::kCoinBgTag);
    ASSERT_TRUE(head && header);
    EXPECT_FLOAT_EQ(header->getPositionX(), head->getPositionX() + 0.8f * header->getContentSize().width);
    EXPECT_FLOAT_EQ(header->getPositionY(), head->getPositionY());
    EXPECT_FLOAT_EQ(layer->getChildByTag(CYJLSuccessLayer::kBalanceTag)->getPositionX(), header->getPositionX());
    engine::Node* home =
        testsupport::findByTags(layer, {CYJLSuccessLayer::kMenuTag, CYJLSuccessLayer::kHomeItemTag});
    ASSERT_NE(home, nullptr);
    EXPECT_FLOAT_EQ(home->getPositionX(), engine::Director::getInstance()->getVisibleSize().width - 0.8f * home->getContentSize().width);
    EXPECT_FLOAT_EQ(home->getPositionY(), header->getPositionY());
}

TEST_F(CYJLSuccessLayerTest, TheMilestoneLineCountsToTheNextRedPaper) {
    cashMode(true);
    struct Case {
        int step, level;
        const char* first;
        bool firstAtRight;
        const char* second;  // "" when absent
        const char* remaining;
        float ratio;
    };
    // The first mark is the next multiple of the step above the level, so level 5 with step 5 aims
    // at 10. The second is one step further and is left out beyond the 20 levels: 18 + 6 = 24. The
    // ratio is the level divided by the first mark, 4 / 5 = 0.8. When the first mark is the last
    // level, it stands at the right and the ratio is doubled: 2 * 16 / 20 = 1.6.
    const Case cases[] = {
        {5, 4, "第5关", false, "第10关", "还差1关解锁大红包", 0.8f},
        {5, 5, "第10关", false, "第15关", "还差5关解锁大红包", 0.5f},
        {5, 10, "第15关", false, "第20关", "还差5关解锁大红包", 10 / 15.0f},
        {6, 13, "第18关", false, "", "还差5关解锁大红包", 13 / 18.0f},  // 18 < 20 <= 23
        {5, 16, "第20关", true, "", "还差4关解锁大红包", 1.6f},
        {3, 13, "第15关", false, "第18关", "还差2关解锁大红包", 13 / 15.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step << "/" << c.level);
        addRows("delete from app_config where type=1;" + ruleSql(1, "redPaper", -1, c.step, 0));
        open(c.level);
        const int base = CYJLSuccessLayer::kMilestoneTagBase;
        EXPECT_EQ(text(base), c.first);
        const float W = visible().width;
        auto* card = layer->getChildByTag(CYJLSuccessLayer::kCardTag);
        EXPECT_FLOAT_EQ(layer->getChildByTag(base)->getPositionX(),
                        c.firstAtRight ? 0.5f * W + 0.34f * card->getContentSize().width : 0.5f * W);
        EXPECT_EQ(text(base + 2), c.remaining);
        // An empty second expects no label at all, which text reports as its marker.
        EXPECT_EQ(text(base + 3), *c.second ? c.second : "<none>");
        EXPECT_FLOAT_EQ(layer->getFillRatio(), c.ratio);
        engine::Node* fill = testsupport::findByTags(layer, {base + 5, 1});
        ASSERT_NE(fill, nullptr);
        EXPECT_FLOAT_EQ(fill->getScaleX(), c.ratio);
    }
    // No rule row: a step of 5. Videos used up: no line.
    addRows("delete from app_config where type=1;");
    open(4);
    EXPECT_EQ(layer->getMilestone(), 5);
    allowVideos(false);
    open(4);
    EXPECT_EQ(layer->getChildByTag(CYJLSuccessLayer::kMilestoneTagBase), nullptr);
}

TEST_F(CYJLSuccessLayerTest, ARedPaperStepBelowOneLeavesTheLineOut) {
    cashMode(true);
    // A row with a step below one differs from no row, which falls back to 5. Here the milestone
    // is 0 and neither the first label nor the bar is built, while the balance stays.
    for (int step : {0, -1, -5}) {
        SCOPED_TRACE(step);
        addRows("delete from app_config where type=1;" + ruleSql(1, "redPaper", -1, step, 0));
        open(4);
        EXPECT_EQ(layer->getMilestone(), 0);
        EXPECT_EQ(layer->getChildByTag(CYJLSuccessLayer::kMilestoneTagBase), nullptr);
        EXPECT_EQ(layer->getChildByTag(CYJLSuccessLayer::kMilestoneTagBase + 5), nullptr);
        EXPECT_NE(layer->getChildByTag(CYJLSuccessLayer::kBalanceTag), nullptr);
    }
}

TEST_F(CYJLSuccessLayerTest, TheIdiomsStandThreeARowAndEachOpensItsExplanation) {
    for (int level : {1, 3}) {
        SCOPED_TRACE(level);
        open(level);
        auto* card = layer->getChildByTag(CYJLSuccessLayer::kCardTag);
        const float cardH = card->getContentSize().height, cardW = card->getContentSize().width;
        const float cardY = card->getPositionY(), W = visible().width;
        const bool many = level == 3;
        const float p = many ? 0.08f * cardH : 0.1f * cardH;
        // The single idiom starts a little lower, at 0.14 - 0.2 * 0.1 = 0.12 of the card height
        // above cardY.
        const float y0 = many ? cardY + 0.14f * cardH : cardY + 0.14f * cardH - 0.2f * p;
        // Columns are q apart, and a button's centre lies 0.45 q into its column. Idiom 4 is in
        // column 1 of row 1, counted from 0: x0 + 1.45 q across and one p below y0. Eleven idioms
        // give rows of 3, 3, 3 and 2.
        const float q = 0.3f * cardW, x0 = (W - cardW) / 2 + 0.1f * cardW;
        const int n = many ? 11 : 1;
        for (int i = 0; i < n; ++i) {
            engine::Node* b = layer->getChildByTag(CYJLSuccessLayer::kIdiomTagBase + i);
            ASSERT_NE(b, nullptr) << i;
            EXPECT_NEAR(b->getPositionX(), x0 + (i % 3) * q + 0.45f * q, 0.01f) << i;
            EXPECT_NEAR(b->getPositionY(), y0 - (i / 3) * p, 0.01f) << i;
        }
        EXPECT_EQ(layer->getChildByTag(CYJLSuccessLayer::kIdiomTagBase + n), nullptr);
    }
    testsupport::snapshot("chain_pass_screen_eleven_idioms");
    layer->removeChildByTag(CYJLSuccessLayer::kTutorialTag);
    testsupport::tap(layer->getChildByTag(CYJLSuccessLayer::kIdiomTagBase + 1));
    auto* explain = popup<CYJLExplainLayer>();
    ASSERT_NE(explain, nullptr);
    EXPECT_EQ(explain->getLocalZOrder(), 3);
}

TEST_F(CYJLSuccessLayerTest, TheTutorialPointsAtTheFirstIdiomTheFirstTimeOnly) {
    open(2);
    auto* guide = dynamic_cast<PubGuideLayer*>(layer->getChildByTag(CYJLSuccessLayer::kTutorialTag));
    ASSERT_NE(guide, nullptr);
    const engine::Rect box = layer->getChildByTag(CYJLSuccessLayer::kIdiomTagBase)->getBoundingBox();
    // The hole is widened to the left only: a box from 100 to 150 gives a hole from 95 to 150.
    EXPECT_FLOAT_EQ(guide->getHoleRect().origin.x, box.origin.x - 0.1f * box.size.width);
    EXPECT_FLOAT_EQ(guide->getHoleRect().size.width, 1.1f * box.size.width);
    // The flag is already set while the overlay is on show, and the next open brings none.
    EXPECT_TRUE(PubUserDefaultUtil::isHavaShowGuiderTip(3));
    open(3);
    EXPECT_EQ(layer->getChildByTag(CYJLSuccessLayer::kTutorialTag), nullptr);
}

TEST_F(CYJLSuccessLayerTest, HomeRaisesTheStoredLevelOnlyFromTheHighestAndNextHandsBack) {
    struct Case {
        int level, stored, after;
        size_t saves;
    };
    for (const Case& c : {Case{5, 5, 6, 1}, Case{5, 9, 9, 0}}) {
        SCOPED_TRACE(c.level);
        PubUserDefaultUtil::setUserJLLevelID(c.stored);
        // Requests pile up over the cases, so only the difference is compared.
        const size_t before = requestsTagged("saveUserLevel");
        open(c.level);
        layer->removeChildByTag(CYJLSuccessLayer::kTutorialTag);
        testsupport::tap(
            testsupport::findByTags(layer, {CYJLSuccessLayer::kMenuTag, CYJLSuccessLayer::kHomeItemTag}));
        EXPECT_EQ(PubUserDefaultUtil::getUserJLLevelID(), c.after);
        if (c.saves) {
            ASSERT_TRUE(waitForTagged("saveUserLevel", before + 1));
        }
        EXPECT_EQ(requestsTagged("saveUserLevel") - before, c.saves);
        // The hub has replaced the game.
        testsupport::frame();
        EXPECT_NE(dynamic_cast<QozMain*>(runningScene()->getChildren()[0]), nullptr);
        // The hub took the place of the scene that held the layer, so the pointer is dropped and a
        // fresh screen is built for the next case.
        layer = nullptr;
        showScreen();
    }
    open(2);
    layer->removeChildByTag(CYJLSuccessLayer::kTutorialTag);
    testsupport::tap(
        testsupport::findByTags(layer, {CYJLSuccessLayer::kMenuTag, CYJLSuccessLayer::kNextItemTag}));
    EXPECT_EQ(nextCalls, 1);
    // The layer has taken itself off the screen, as the child count below confirms, so the pointer
    // must not be used again.
    layer = nullptr;
    EXPECT_EQ(screen->getChildrenCount(), 0u);
}

// Coins are money: the step that credits a pass reward stores the next level
// first, so a kill after it reopens that level, not the one just paid for.
TEST_F(CYJLSuccessLayerTest, APaymentStoresTheNextLevelFirstAndSendsItAfterItsCoinEvent) {
    addRows(ruleSql(1, "redPaper", 7, 0, 0, "startnum=7&gold=150"));
    cashMode(true);
    allowVideos(true);
    struct Case {
        const char* what;
        int level, stored, after;
        bool video;
        bool home;
    };
    const Case cases[] = {
        {"level 1, paid at once, then next", 1, 1, 2, false, false},
        {"red paper, paid for the video, then home", 7, 7, 8, true, true},
        {"a level below the stored one", 2, 9, 9, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PubUserDefaultUtil::setUserJLLevelID(c.stored);
        const size_t events = coinEvents().size(), saves = requestsTagged("saveUserLevel");
        open(c.level);
        layer->removeChildByTag(CYJLSuccessLayer::kTutorialTag);
        testsupport::advance(0.2);
        if (c.video) {
            EXPECT_EQ(PubUserDefaultUtil::getUserJLLevelID(), c.stored);  // nothing paid yet
            testsupport::tap(popup<JLRedPaperLayer>()->getChildByTag(JLRedPaperLayer::kVideoTag));
            budRewardVideoFinished("1");
            testsupport::advance(0.2);
        }
        EXPECT_EQ(PubUserDefaultUtil::getUserJLLevelID(), c.after);
        ASSERT_TRUE(waitForCoinEvents(events + 1));
        const size_t raised = c.after != c.stored;
        if (raised) {
            ASSERT_TRUE(waitForTagged("saveUserLevel", saves + 1));
            // Its account answer carries the balance: it goes after the coin event.
            const auto requests = http->requests();
            EXPECT_EQ(requests.back().tag, "saveUserLevel");
            EXPECT_EQ(requests[requests.size() - 2].tag, "saveGoldCoin");
        }
        // Going on stores and sends nothing more.
        if (c.home)
            testsupport::tap(
                testsupport::findByTags(layer, {CYJLSuccessLayer::kMenuTag, CYJLSuccessLayer::kHomeItemTag}));
        else
            ChengyuJLPlayManager::getInstance()->initNextLevelData();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(PubUserDefaultUtil::getUserJLLevelID(), c.after);
        EXPECT_EQ(requestsTagged("saveUserLevel"), saves + raised);
        if (c.home) {
            testsupport::frame();
            layer = nullptr;
            showScreen();
        }
    }
}

TEST_F(CYJLSuccessLayerTest, TheWalletButtonsOpenTheWalletHubWhileCashModeIsOn) {
    cashMode(true, "&open_cash_timer=-1");
    open(3);
    testsupport::advance(0.5);
    // The coin popup and the tutorial over them.
    layer->removeChildByTag(CYJLSuccessLayer::kPopupTag);
    layer->removeChildByTag(CYJLSuccessLayer::kTutorialTag);
    engine::Node* head = layer->getChildByTag(CYJLSuccessLayer::kHeadTag);
    engine::Node* cash =
        testsupport::findByTags(layer, {CYJLSuccessLayer::kCoinBgTag, CYJLSuccessLayer::kCashTag});
    ASSERT_NE(head, nullptr);
    ASSERT_NE(cash, nullptr);
    ASSERT_TRUE(cash->isVisible());
    engine::AudioEngine::getInstance()->clearRecord();
    // Cash mode turned off since the screen was made: the taps do nothing, not even the click.
    cashMode(false);
    testsupport::tap(head);
    testsupport::tap(cash);
    testsupport::frame();
    EXPECT_EQ(engine::Director::getInstance()->getSceneStackSize(), 1u);
    EXPECT_TRUE(playedEffects().empty());
    cashMode(true, "&open_cash_timer=-1");
    for (engine::Node* button : {head, cash}) {
        SCOPED_TRACE(button == head ? "head" : "cash");
        engine::AudioEngine::getInstance()->clearRecord();
        testsupport::tap(button);
        testsupport::frame();
        engine::Scene* top = engine::Director::getInstance()->getRunningScene();
        ASSERT_FALSE(top->getChildren().empty());
        EXPECT_NE(dynamic_cast<ExchangeHome*>(top->getChildren().at(0)), nullptr);
        EXPECT_EQ(playedEffects(), std::vector<std::string>{"sound/onclick.mp3"});
        engine::Director::getInstance()->popScene();
        testsupport::frame();
    }
}

TEST_F(CYJLSuccessLayerTest, TheHeadIsRebuiltOnEveryEnterAndTheBannerFollowsTheScreen) {
    cashMode(true, "&open_banner=1");
    host.provide(HostActivityBridge::kClassName, "requestBanner", "(Ljava/lang/String;)V");
    host.provide(HostActivityBridge::kClassName, "hiddenBanner", "()V");
    open(3);
    EXPECT_EQ(host.count("requestBanner"), 1u);
    // Searched anew on each call, because the head is rebuilt on enter and an earlier pointer
    // would be stale.
    auto head = [&]() {
        return dynamic_cast<engine::Sprite*>(
            testsupport::findByTags(layer, {CYJLSuccessLayer::kHeadTag, CYJLSuccessLayer::kHeadImageTag}));
    };
    ASSERT_NE(head(), nullptr);
    EXPECT_EQ(pathOf(head()), resource("main_head_samll.png"));

    // Logged in with a head file: the round head, after leaving and coming back.
    PubUserDefaultUtil::setUserWxLogin(true);
    PubUserDefaultUtil::setUserWxNickName("小明");
    auto* pic = engine::Sprite::create("share_app_logo.png");
    ASSERT_TRUE(engine::captureNodeToJPEG(pic, dir.path() + "user_head_image.jpg"));
    // Removal drops the parent's reference, which could free the layer. The extra reference
    // bridges the gap until addChild takes its own, and is then released. Cleanup is false because
    // the same node comes back.
    layer->retain();
    layer->removeFromParentAndCleanup(false);
    EXPECT_EQ(host.count("hiddenBanner"), 1u);
    screen->addChild(layer, 3);
    layer->release();
    testsupport::frame();
    ASSERT_NE(head(), nullptr);
    EXPECT_NE(pathOf(head()), resource("main_head_samll.png"));
    EXPECT_EQ(head()->getContentSize(), popup::imageSize("main_head_samll_bg.png"));
    EXPECT_EQ(host.count("requestBanner"), 2u);
}

}  // namespace

namespace {

TEST_F(CYJLSuccessLayerTest, APaidRedPaperRefreshesTheShownBalance) {
    addRows(ruleSql(1, "redPaper", 7, 0, 0, "startnum=7&gold=150"));
    cashMode(true);
    open(7);
    layer->removeChildByTag(CYJLSuccessLayer::kTutorialTag);
    testsupport::advance(0.2);
    auto* red = popup<JLRedPaperLayer>();
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getToPos(), layer->getChildByTag(CYJLSuccessLayer::kBalanceTag)->getPosition());
    // The red paper pays after the video, so opening it leaves the balance at 0.
    EXPECT_EQ(text(CYJLSuccessLayer::kBalanceTag), "0");
    testsupport::tap(red->getChildByTag(JLRedPaperLayer::kVideoTag));
    // Takes the part of the host reporting a finished video. The 150 that follow come from
    // gold=150 in the rule row.
    budRewardVideoFinished("1");
    testsupport::advance(0.2);
    EXPECT_EQ(text(CYJLSuccessLayer::kBalanceTag), "150");
    testsupport::advance(2.0);
    EXPECT_EQ(popup<JLRedPaperLayer>(), nullptr);
}

}  // namespace
