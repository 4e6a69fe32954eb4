/*
 * Drives the popup that offers to multiply check-in coins already credited, by tapping its buttons
 * and feeding it video results. Each test stores a balance first, because the popup displays it,
 * then opens the popup and moves time by hand. A tap draws the factor, the video starts half a
 * second later, and a successful result credits coins times factor on top of the balance. The
 * cases also hold the popup to one payment, and to no video once it has been closed.
 */
#include <gtest/gtest.h>

#include "core/MoneyText.h"
#include "rewards/CheckInDoubleLayer.h"
#include "rewards/RewardsTestEnv.h"
#include "support/Snapshot.h"
#include "ui/common/PopupParts.h"

using P = PubUserDefaultUtil;
using Popup = CheckInDoubleLayer;

namespace {

class CheckInDoubleLayerTest : public rewardstest::RewardsTest {
protected:
    // The UI is built before the popup joins the screen, and the frame afterwards lets it run once
    // before a test looks at it.
    Popup* open(int coins, bool offer) {
        showScreen();
        Popup* popup = Popup::create();
        popup->createReceiveUI(coins, offer);
        screen->addChild(popup, 4);
        testsupport::frame();
        return popup;
    }
};

}  // namespace

TEST_F(CheckInDoubleLayerTest, WithTheOfferTheFactorCyclesTwoToFour) {
    P::setUserGoldCoin(150);
    Popup* popup = open(120, true);
    testsupport::snapshot("check_in_double_offer");
    EXPECT_EQ(text(popup, Popup::kBalanceTag), "150");
    // 10000 coins are worth one yuan, so 150 coins read as 0.015.
    EXPECT_EQ(text(popup, Popup::kCashValueTag), "（0.015元红包券）");
    std::vector<std::string> shown{text(popup, Popup::kFactorTag)};
    // Half a tick of offset puts each later sample between two label changes, at 0.15 s, 0.25 s
    // and so on. The first of these still reads 2, and after 4 the cycle returns to 2.
    testsupport::advance(0.05);
    for (int i = 0; i < 6; ++i) {
        testsupport::advance(0.1);
        shown.push_back(text(popup, Popup::kFactorTag));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "2", "3", "4", "2", "3", "4"}));
}

TEST_F(CheckInDoubleLayerTest, WithoutTheOfferOnlyTheCreditedCoinsShow) {
    P::setUserGoldCoin(240);
    Popup* popup = open(240, false);
    testsupport::snapshot("check_in_double_without_offer");
    EXPECT_EQ(popup->getChildByTag(Popup::kFactorTag), nullptr);
    EXPECT_EQ(popup->getChildByTag(Popup::kDoubleButtonTag), nullptr);
    const float W = visible().width, H = visible().height;
    const engine::Size bg = ::popup::imageSize("signin/signin_gold_small_bg.png");
    const float Y = H - 0.65f * bg.height;
    EXPECT_FLOAT_EQ(popup->getChildByTag(Popup::kBalanceTag)->getPositionY(), Y - 0.38f * bg.height);
    bool headline = false;
    for (engine::Node* child : popup->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child);
            label && label->getString() == "获得签到奖励240金币") {
            headline = true;
            EXPECT_EQ(label->getPosition(), engine::Vec2(W / 2 + 0.06f * bg.width, Y + 0.05f * bg.height));
        }
    EXPECT_TRUE(headline);
    // One second is twice the delay between a tap and its video, so a show started merely by
    // opening the popup would be counted here.
    testsupport::advance(1);
    EXPECT_EQ(shows(), 0u);
}

TEST_F(CheckInDoubleLayerTest, AWatchedVideoCreditsTheCoinsTimesTheDrawnFactorOnce) {
    // r is the number drawn from 1 to 100. With 120 coins, a draw of 98 gives factor 4, so 480 is
    // added to the 120 already stored and the balance ends at 600.
    struct Case {
        int coins, r, factor;
    } cases[] = {{120, 98, 4}, {40, 95, 3}, {30, 90, 2}};
    size_t events = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        P::setUserGoldCoin(c.coins);
        PubToastUtil::clearRecent();
        analytics.clear();
        Popup* popup = open(c.coins, true);
        // The factor is drawn at the tap, so the generator has to be seeded before it.
        seedForDraw(1, 100, c.r);
        const size_t before = shows();
        tapTag(popup, Popup::kDoubleButtonTag);
        EXPECT_EQ(text(popup, Popup::kFactorTag), std::to_string(c.factor));
        testsupport::advance(0.3);
        tapTag(popup, Popup::kDoubleButtonTag);  // still waiting for its video: nothing
        EXPECT_EQ(shows(), before) << "the video starts 0.5 s after the tap";
        testsupport::advance(0.25);
        EXPECT_EQ(shows(), before + 1);
        EXPECT_EQ(analytics.names(), std::vector<std::string>{"Watch_thevideo_to_get_signingold"});

        videoEnds("1");
        // A repeated result for the same show must not credit the total again.
        videoEnds("1");
        const int total = c.coins * c.factor;
        EXPECT_EQ(P::getUserGoldCoin(), c.coins + total);
        EXPECT_EQ(PubToastUtil::recentTexts(),
                  std::vector<std::string>{"您已获得" + std::to_string(total) + "金币"});
        EXPECT_EQ(text(popup, Popup::kBalanceTag), std::to_string(c.coins + total));
        EXPECT_EQ(text(popup, Popup::kCashValueTag), cashValueText(c.coins + total));
        auto sent = coinEvents(++events);
        ASSERT_EQ(sent.size(), events);
        EXPECT_NE(sent.back().find(eventFields(total, 0, 0, 6, "超级签到翻倍奖励")), std::string::npos);

        tapTag(popup, Popup::kDoubleButtonTag);
        EXPECT_EQ(PubToastUtil::recentTexts().back(), "您已领取过签到翻倍奖励!");
        testsupport::advance(0.6);
        EXPECT_EQ(shows(), before + 1);
    }
    // Asking for one event more than the cases produced would expose a second payment that arrives
    // late.
    EXPECT_EQ(sentTo("saveGoldCoin", events + 1, kNoMore).size(), events);
    EXPECT_EQ(P::getWitchVideoCount(), 0) << "check-in videos are not counted";
}

TEST_F(CheckInDoubleLayerTest, AFailedVideoLetsTheButtonDrawAgainAndCloseBeforeTheVideoShowsNone) {
    P::setUserGoldCoin(30);
    Popup* popup = open(30, true);
    tapTag(popup, Popup::kDoubleButtonTag);
    testsupport::advance(0.55);
    videoEnds("0");
    EXPECT_EQ(PubToastUtil::recentTexts(), std::vector<std::string>{"视频没有观看完成!"});
    EXPECT_EQ(P::getUserGoldCoin(), 30);
    tapTag(popup, Popup::kDoubleButtonTag);
    testsupport::advance(0.55);
    EXPECT_EQ(shows(), 2u);

    Popup* other = open(30, true);
    tapTag(other, Popup::kDoubleButtonTag);
    tapTag(other, Popup::kCloseButtonTag);
    // The 0.5 s delay of the second popup has run out by now, so an unchanged count proves that
    // closing cancelled its video.
    testsupport::advance(0.6);
    EXPECT_EQ(shows(), 2u);
    EXPECT_EQ(screen->getChildrenCount(), 0u);
}
