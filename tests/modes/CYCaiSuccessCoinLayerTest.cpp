/*
 * These tests open the coin popup over a bare screen and follow its two ways of paying: 10 coins
 * for passing, or the amount named by the level's rule after a watched video. The level model is
 * loaded before the popup is created, because the popup takes its mode and amount from the current
 * level and today's video count. The fixture is also the popup's listener, so the order of its
 * "receive" and "close" calls can be checked against the balance, the flying coins and the
 * reported coin events. Time moves only through the test helpers, which makes the delays exact.
 */
#include "modes/CYCaiSuccessCoinLayer.h"
#include "modes/CaiScreenEnv.h"
#include "modes/common/CoinShower.h"
#include "rewards/RewardVideoUtil.h"

namespace {

class CYCaiSuccessCoinLayerTest : public caitest::CaiScreenTest, public CYCaiSuccessCoinLayerDelegate {
protected:
    void SetUp() override {
        caitest::CaiScreenTest::SetUp();
        // The rule starts at level 2 with a step of 0, so level 2 is selected and level 1 is not;
        // its text carries the 120 coins.
        installLevels(chaintest::ruleSql(2, "redPaper", 2, 0, 0, "startnum=1&addnum=1&removenum=0&gold=120"));
        cashMode(true, "&max_videocount=5");
    }
    void cycaiSuccessCoinLayerReceive() override { calls.push_back("receive"); }
    void cycaiSuccessCoinLayerClose() override {
        calls.push_back("close");
        // The parent is read inside the callback, because by the time a test looks the popup has
        // already left the screen.
        stillOpen = popup && popup->getParent() != nullptr;
    }
    // Each call replaces the popup member, so the helpers below read the newest popup. The
    // listener and the coins' target must be set before the popup joins the screen, where it
    // starts to run.
    CYCaiSuccessCoinLayer* openPopup(int level) {
        ChengyuCaiPlayManager* model = ChengyuCaiPlayManager::getInstance();
        model->initGameData();
        model->initCurrLevelData(level);
        showScreen();
        popup = CYCaiSuccessCoinLayer::create();
        popup->setDelegate(this);
        popup->setToPos(engine::Vec2(300, 1500));
        screen->addChild(popup, 3);
        testsupport::frame();
        return popup;
    }
    engine::Node* mainButton() const { return popup->getChildByTag(CaiPassCoinPopup::kMainButtonTag); }
    engine::Node* plainButton() const { return popup->getChildByTag(CaiPassCoinPopup::kPlainButtonTag); }
    std::string amount() const {
        auto* label = dynamic_cast<engine::Label*>(popup->getChildByTag(CaiPassCoinPopup::kAmountTag));
        return label ? label->getString() : "";
    }
    // A child counts as a coin when its tag lies in the 20 tags from kCoinTagBase upwards; the
    // comparison adds 1 or 0.
    size_t coinsFlying() const {
        size_t n = 0;
        for (engine::Node* c : popup->getChildren())
            n += c->getTag() >= CoinShower::kCoinTagBase && c->getTag() < CoinShower::kCoinTagBase + 20;
        return n;
    }

    CYCaiSuccessCoinLayer* popup = nullptr;
    std::vector<std::string> calls;
    bool stillOpen = false;
};

TEST_F(CYCaiSuccessCoinLayerTest, OutsideTheVideoRulePaysTenByItselfAndClosesAfterTheShower) {
    struct Case {
        int level;
        // The limit set above is 5 videos, so 6 watched shuts level 2 out of video mode.
        int watchedToday;
    } cases[] = {{1, 0}, {2, 6}};  // level 1 not selected; level 2 selected but today's videos are used up
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        calls.clear();
        PubUserDefaultUtil::setWitchVideoCount(c.watchedToday);
        // Adding the negative of the balance brings it to 0, so the second case does not start
        // with the first one's 10 coins.
        PubUserDefaultUtil::addUserGoldCoin(-PubUserDefaultUtil::getUserGoldCoin());
        // Coin events pile up over both cases, so the wait further down asks for one more than
        // were there before.
        const size_t eventsBefore = coinEvents().size();
        openPopup(c.level);
        EXPECT_FALSE(popup->isVideoMode());
        EXPECT_EQ(amount(), "+10金币");
        EXPECT_FALSE(mainButton()->isVisible());
        EXPECT_EQ(plainButton(), nullptr);
        EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), 0);
        // Opening pays nothing yet; within 0.1 seconds the 10 coins are booked, the listener hears
        // of it and 20 coins fly.
        testsupport::advance(0.1);
        EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), 10);
        EXPECT_EQ(calls, (std::vector<std::string>{"receive"}));
        EXPECT_EQ(coinsFlying(), 20u);
        ASSERT_TRUE(waitForCoinEvents(eventsBefore + 1));
        EXPECT_EQ(coinEvents().back(), (GoldcoinEventInfo{10, c.level, 2, 0, "看图猜成语过关奖励", ""}));
        testsupport::advance(1.5);
        EXPECT_EQ(coinsFlying(), 0u);
        EXPECT_EQ(calls.size(), 1u);
        // At 1.6 seconds the coins are gone but the popup stays; by 2.15 seconds it has closed.
        testsupport::advance(0.55);
        EXPECT_EQ(calls, (std::vector<std::string>{"receive", "close"}));
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(screen->getChildrenCount(), 0u);
    }
}

TEST_F(CYCaiSuccessCoinLayerTest, InsideTheRuleTheButtonPaysTenOnceAndNothingPaysAgain) {
    openPopup(2);
    testsupport::snapshot("cai_pass_coin_video_mode");
    ASSERT_TRUE(popup->isVideoMode());
    EXPECT_EQ(amount(), "+120金币");
    EXPECT_TRUE(mainButton()->isVisible());
    ASSERT_NE(plainButton(), nullptr);
    testsupport::advance(0.5);
    EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), 0);

    // The first tap pays 10. The other two must do nothing: the main button asks for no video, so
    // the video helper has no listener and the finished video below adds neither 120 coins nor a
    // watched video.
    testsupport::tap(plainButton());
    testsupport::tap(plainButton());
    testsupport::tap(mainButton());
    EXPECT_EQ(RewardVideoUtil::getInstance()->getDelegate(), nullptr);
    videoEnds(true);
    EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), 10);
    EXPECT_EQ(calls, (std::vector<std::string>{"receive"}));
    ASSERT_TRUE(waitForCoinEvents(1));
    EXPECT_EQ(coinEvents(), (std::vector<GoldcoinEventInfo>{{10, 2, 2, 0, "看图猜成语过关奖励", ""}}));
    EXPECT_EQ(PubUserDefaultUtil::getWitchVideoCount(), 0);
    testsupport::advance(2.1);
    EXPECT_EQ(screen->getChildrenCount(), 0u);
}

TEST_F(CYCaiSuccessCoinLayerTest, AWatchedVideoPaysTheRuleOnceAndAnUnfinishedOnePaysNothing) {
    openPopup(2);
    testsupport::tap(mainButton());
    EXPECT_EQ(RewardVideoUtil::getInstance()->getDelegate(), static_cast<RewardVideoUtilDelegate*>(popup));
    EXPECT_EQ(analyticsCount("Watch_thevideo_to_get_caipassgold"), 1u);
    // An unfinished video leaves the offer open: a message appears, nothing is paid, and the main
    // button can ask again.
    videoEnds(false);
    EXPECT_EQ(messageOn(popup), "视频没有观看完成");
    EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), 0);
    for (engine::Node* c : popup->getChildren())
        if (dynamic_cast<PubPopWinLayer*>(c)) {
            // The message has to go before the next tap, and the loop ends with the removal
            // because the list being walked has just changed.
            popup->removeChild(c);
            break;
        }

    testsupport::tap(mainButton());
    testsupport::tap(mainButton());  // a second tap while the video is out asks for nothing
    videoEnds(true);
    EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), 120);
    EXPECT_EQ(PubUserDefaultUtil::getWitchVideoCount(), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"receive"}));

    // Paid: neither button pays again while the coins fly.
    testsupport::tap(plainButton());
    testsupport::tap(mainButton());
    videoEnds(true);
    EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), 120);
    ASSERT_TRUE(waitForCoinEvents(1));
    EXPECT_EQ(coinEvents(), (std::vector<GoldcoinEventInfo>{{120, 2, 2, 1, "看图猜成语看视频奖励", ""}}));
    testsupport::advance(2.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"receive", "close"}));
    EXPECT_EQ(RewardVideoUtil::getInstance()->getDelegate(), nullptr);
}

TEST_F(CYCaiSuccessCoinLayerTest, APlainPaymentWhileAVideoIsOutDropsTheVideosLateResult) {
    openPopup(2);
    testsupport::tap(mainButton());
    testsupport::tap(plainButton());
    // The plain payment has already settled the popup, so the finished video is ignored: the
    // balance stays at 10 instead of 130 and the day's count at 0.
    videoEnds(true);
    EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), 10);
    EXPECT_EQ(PubUserDefaultUtil::getWitchVideoCount(), 0);
    EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
