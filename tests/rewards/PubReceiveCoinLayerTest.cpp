/*
 * Checks the popup that follows a won level, showing the coins and offering a video that
 * multiplies them. A label cycles through multipliers until a tap stops it, draws the real one and
 * starts the video with the popup registered as the listener. A successful result credits the base
 * times the multiplier, up to 250, and sends one coin event whose fields depend on the game mode.
 * The remaining tests cover failed and repeated results, closing, a popup on top of another and a
 * scene that covers it.
 */
#include <gtest/gtest.h>

#include "core/MoneyText.h"
#include "hub/QozCaiPlayManager.h"
#include "modes/ChengyuCaiPlayManager.h"
#include "modes/ChengyuJLPlayManager.h"
#include "rewards/PubReceiveCoinLayer.h"
#include "rewards/RewardsTestEnv.h"
#include "support/Snapshot.h"

using P = PubUserDefaultUtil;
using Popup = PubReceiveCoinLayer;

namespace {

class PubReceiveCoinLayerTest : public rewardstest::RewardsTest {
protected:
    // The mode is set before the UI is built. It later decides the analytics name and the fields
    // of the coin event.
    Popup* open(int mode, int coins) {
        showScreen();
        Popup* popup = Popup::create();
        popup->setIsCaiLevel(mode);
        popup->createReceiveUI(coins);
        screen->addChild(popup, 3);
        testsupport::frame();
        return popup;
    }
    // The multiplier label, sampled half-way between ticks.
    std::vector<std::string> tickerShows(Popup* popup, int samples) {
        // The result has one entry more than the number of samples: the text before any time has
        // passed comes first.
        std::vector<std::string> out{text(popup, Popup::kMultiplierTag)};
        testsupport::advance(0.05);
        for (int i = 0; i < samples; ++i) {
            testsupport::advance(0.1);
            out.push_back(text(popup, Popup::kMultiplierTag));
        }
        return out;
    }
};

}  // namespace

TEST_F(PubReceiveCoinLayerTest, ShowsTheCoinsAndTheBalanceAndCyclesTheMultiplier) {
    P::setUserGoldCoin(25);
    params("max_doublecoinnum=10");
    Popup* popup = open(0, 25);
    testsupport::snapshot("receive_coin_cycling");
    EXPECT_EQ(popup->getOpacity(), 200);
    EXPECT_EQ(text(popup, Popup::kBalanceTag), "25");
    // 25 coins at 10000 to the yuan.
    EXPECT_EQ(text(popup, Popup::kCashValueTag), "（0.0025元红包券）");
    // The background has no tag and is found as the first child, so this depends on its being
    // added before everything else.
    auto* background = dynamic_cast<engine::Sprite*>(popup->getChildren()[0]);
    ASSERT_NE(background, nullptr);
    const float W = visible().width, H = visible().height, h = background->getContentSize().height;
    EXPECT_EQ(background->getPosition(), engine::Vec2(W / 2, H - 0.65f * h));
    EXPECT_EQ(popup->getChildByTag(Popup::kDoubleButtonTag)->getPosition(),
              engine::Vec2(W / 2, H - 0.65f * h - 0.22f * h));
    // The balance row reads left to right: caption, coin, count, value.
    const float y = H - 0.65f * h - 0.42f * h;
    EXPECT_FLOAT_EQ(popup->getChildByTag(Popup::kBalanceTag)->getPositionY(), y);
    EXPECT_LT(popup->getChildByTag(Popup::kBalanceTag)->getPositionX(),
              popup->getChildByTag(Popup::kCashValueTag)->getPositionX());

    // The label counts up from 0 to the maximum of 10 and then restarts at 3, not at 0.
    EXPECT_EQ(tickerShows(popup, 14), (std::vector<std::string>{"0", "0", "1", "2", "3", "4", "5", "6", "7",
                                                                "8", "9", "10", "3", "4", "5"}));
}

TEST_F(PubReceiveCoinLayerTest, SmallMaximumsCycleAsTheyShould) {
    // The restart value is also 3, so with these settings the label climbs to 3 once and then
    // stays there.
    struct Case {
        const char* max;
        std::vector<std::string> shows;
    } cases[] = {
        {"3", {"0", "0", "1", "2", "3", "3", "3"}},
        {"0", {"0", "0", "1", "2", "3", "3", "3"}},
        {"-5", {"0", "0", "1", "2", "3", "3", "3"}},
        {"2", {"0", "0", "1", "2", "3", "3", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        params(std::string("max_doublecoinnum=") + c.max);
        EXPECT_EQ(tickerShows(open(0, 25), 6), c.shows);
    }
}

TEST_F(PubReceiveCoinLayerTest, APaidVideoCreditsCoinsTimesTheDrawnMultiplierAtMost250) {
    // Each mode gets its own level number, 7, 12 and 4, so an event built from the wrong manager's
    // level cannot match.
    ChengyuJLPlayManager::getInstance()->setCurrLevelNum(7);
    ChengyuCaiPlayManager::getInstance()->setCurrLevelNum(12);
    SubjectCateInfo category;
    category.id = 9;
    category.categoryname = "脑筋急转弯";
    QozCaiPlayManager::getInstance()->setSubjectCateInfo(category);
    QozCaiPlayManager::getInstance()->setCurrLevelNum(4);

    // With no setting the draw runs from 3 to 10, and a draw of 5 gives 25 × 5 = 125. A draw of 12
    // would give 300 and is cut to 250. Maximums of 3 or less leave nothing to draw: 3 and 2 are
    // used as they are. Mode 5 behaves like mode 0. In mode 2 the event takes its category id, 9,
    // and the start of its caption from the current category.
    struct Case {
        const char* params;
        int mode;
        int base;
        int drawHi;  // the draw is getRandNum(3, drawHi); 0: no draw
        int draw;
        int multiplier;
        int credit;
        const char* analytics;
        std::string event;
    } cases[] = {
        {"", 0, 25, 10, 5, 5, 125, "Watch_thevideo_to_get_jldobgold",
         eventFields(125, 7, 1, 1, "成语接龙看视频超倍奖励")},
        {"max_doublecoinnum=20", 1, 25, 20, 12, 12, 250, "Watch_thevideo_to_get_caidobgold",
         eventFields(250, 12, 2, 1, "看图猜成语看视频超倍奖励")},
        {"max_doublecoinnum=3", 2, 25, 0, 0, 3, 75, "Watch_thevideo_to_get_qozdobgold",
         eventFields(75, 4, 9, 1, "脑筋急转弯看视频超倍奖励")},
        // A maximum of 0 or below would pay nothing or take coins: it counts as 3.
        {"max_doublecoinnum=0", 0, 25, 0, 0, 3, 75, "Watch_thevideo_to_get_jldobgold",
         eventFields(75, 7, 1, 1, "成语接龙看视频超倍奖励")},
        {"max_doublecoinnum=-5", 0, 30, 0, 0, 3, 90, "Watch_thevideo_to_get_jldobgold",
         eventFields(90, 7, 1, 1, "成语接龙看视频超倍奖励")},
        {"max_doublecoinnum=2", 5, 25, 0, 0, 2, 50, "Watch_thevideo_to_get_jldobgold",
         eventFields(50, 7, 1, 1, "成语接龙看视频超倍奖励")},
    };
    // Sent events add up over the cases, so each case waits for one more and looks at the last.
    size_t events = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        params(c.params);
        P::setUserGoldCoin(1000);
        P::setWitchVideoCount(4);
        analytics.clear();
        Popup* popup = open(c.mode, c.base);
        // The multiplier is drawn at the tap, so the seed must be set just before it. Cases
        // without a draw leave the generator alone.
        if (c.drawHi) seedForDraw(3, c.drawHi, c.draw);
        const size_t before = shows();
        tapTag(popup, Popup::kDoubleButtonTag);
        EXPECT_EQ(shows(), before + 1);
        EXPECT_EQ(analytics.names(), std::vector<std::string>{c.analytics});
        EXPECT_EQ(RewardVideoUtil::getInstance()->getDelegate(), popup);
        EXPECT_EQ(text(popup, Popup::kMultiplierTag), std::to_string(c.multiplier));
        // Long enough for five ticks, so a label that was still cycling would have changed.
        testsupport::advance(0.5);
        EXPECT_EQ(text(popup, Popup::kMultiplierTag), std::to_string(c.multiplier)) << "the ticker stopped";

        videoEnds("1");
        EXPECT_TRUE(popup->isPaid());
        EXPECT_EQ(P::getUserGoldCoin(), 1000 + c.credit);
        EXPECT_EQ(messageBoxText(popup), "您已获得" + std::to_string(c.credit) + "金币");
        EXPECT_EQ(text(popup, Popup::kBalanceTag), std::to_string(1000 + c.credit));
        EXPECT_EQ(text(popup, Popup::kCashValueTag), cashValueText(1000 + c.credit));
        // Unlike check-in videos, this one raises the stored count of watched videos.
        EXPECT_EQ(P::getWitchVideoCount(), 5);
        auto sent = coinEvents(++events);
        // Stops the test if the number is wrong, because taking the last element of an empty list
        // is undefined.
        ASSERT_EQ(sent.size(), events);
        EXPECT_NE(sent.back().find(c.event), std::string::npos) << sent.back();
    }
    testsupport::snapshot("receive_coin_paid");
}

TEST_F(PubReceiveCoinLayerTest, AnUnwatchedVideoPaysNothingAndAPaidPopupOffersNoSecondVideo) {
    P::setUserGoldCoin(100);
    Popup* popup = open(0, 25);
    tapTag(popup, Popup::kDoubleButtonTag);
    videoEnds("0");
    EXPECT_EQ(messageBoxText(popup), "视频没有观看完成");
    EXPECT_EQ(P::getUserGoldCoin(), 100);
    EXPECT_FALSE(popup->isPaid());

    dismissMessageBox(popup);
    tapTag(popup, Popup::kDoubleButtonTag);  // after a failed video the button works again
    EXPECT_EQ(shows(), 2u);
    videoEnds("1");
    // The multiplier is not seeded here, so only a gain can be expected. The exact balance is kept
    // to show that the refused third tap leaves it unchanged.
    EXPECT_GT(P::getUserGoldCoin(), 100);
    const int paid = P::getUserGoldCoin();

    dismissMessageBox(popup);
    tapTag(popup, Popup::kDoubleButtonTag);
    EXPECT_EQ(messageBoxText(popup), "您已领取过超过加倍奖励金币！");
    EXPECT_EQ(shows(), 2u);
    EXPECT_EQ(P::getUserGoldCoin(), paid);
}

TEST_F(PubReceiveCoinLayerTest, OneShowPaysOnceHoweverOftenTheButtonOrTheNetworkRepeats) {
    P::setUserGoldCoin(0);
    Popup* popup = open(0, 25);
    // A result that answers no show of this popup is not taken.
    popup->rewardVideoFinished(true, true);
    EXPECT_EQ(P::getUserGoldCoin(), 0);

    tapTag(popup, Popup::kDoubleButtonTag);
    const size_t clicksAfterFirst = clicks();
    tapTag(popup, Popup::kDoubleButtonTag);
    tapTag(popup, Popup::kDoubleButtonTag);
    EXPECT_EQ(shows(), 1u);
    EXPECT_EQ(clicks(), clicksAfterFirst) << "the button does nothing while its video is out";

    // Two results reach the host's entry before time moves, so both fall within the delay before
    // delivery. The wait then lets whatever was accepted come through.
    budRewardVideoFinished("1");
    budRewardVideoFinished("1");
    testsupport::advance(0.3);
    popup->rewardVideoFinished(true, true);
    // The drawn multiplier is at most 10 without a setting, and 25 × 10 is exactly 250, so the
    // limit never distorts this product.
    EXPECT_EQ(P::getUserGoldCoin(), 25 * popup->getMultiplier());
    EXPECT_EQ(sentTo("saveGoldCoin", 2, kNoMore).size(), 1u);
}

TEST_F(PubReceiveCoinLayerTest, CloseAlwaysWorksAndWithdrawsOnlyItsOwnListening) {
    Popup* popup = open(0, 25);
    tapTag(popup, Popup::kDoubleButtonTag);  // a video that never reports back
    // Keeps the popup alive past its own removal, so its parent can still be asked for.
    popup->retain();
    tapTag(popup, Popup::kCloseButtonTag);
    EXPECT_EQ(popup->getParent(), screen) << "still there for 0.2 s";
    // During the 0.2 s before removal the popup is still on screen, but its button must not start
    // another video.
    tapTag(popup, Popup::kDoubleButtonTag);
    EXPECT_EQ(shows(), 1u);
    testsupport::advance(0.25);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(RewardVideoUtil::getInstance()->getDelegate(), nullptr);
    // The result comes after the popup withdrew as listener, so nobody takes it and nothing is
    // paid.
    videoEnds("1");
    EXPECT_EQ(P::getUserGoldCoin(), 0);
    popup->release();

    // A popup opened over another one took the slot: the lower one leaving keeps it.
    Popup* lower = open(0, 25);
    tapTag(lower, Popup::kDoubleButtonTag);
    Popup* upper = Popup::create();
    upper->createReceiveUI(25);
    screen->addChild(upper, 4);
    testsupport::frame();
    tapTag(upper, Popup::kDoubleButtonTag);
    // On leaving, a popup may clear the listener only if it is the listener itself. Clearing it
    // regardless would lose the upper popup's reward.
    lower->removeFromParentAndCleanup(true);
    EXPECT_EQ(RewardVideoUtil::getInstance()->getDelegate(), upper);
}

TEST_F(PubReceiveCoinLayerTest, ACoveredPopupHearsNothingAndWorksAgainWhenShownAgain) {
    P::setUserGoldCoin(0);
    Popup* popup = open(0, 25);
    tapTag(popup, Popup::kDoubleButtonTag);
    // The pushed scene covers the popup without destroying it. The popup stops listening while it
    // is covered.
    engine::Director::getInstance()->pushScene(engine::Scene::create());
    testsupport::frame();
    EXPECT_EQ(RewardVideoUtil::getInstance()->getDelegate(), nullptr);
    videoEnds("1");
    EXPECT_EQ(P::getUserGoldCoin(), 0);

    engine::Director::getInstance()->popScene();
    testsupport::frame();
    // The first show never got an answer the popup heard, so this tap only works if being covered
    // also ended the wait for it.
    tapTag(popup, Popup::kDoubleButtonTag);
    EXPECT_EQ(shows(), 2u);
    videoEnds("1");
    EXPECT_EQ(P::getUserGoldCoin(), 25 * popup->getMultiplier());
}
