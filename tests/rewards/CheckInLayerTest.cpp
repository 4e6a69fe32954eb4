#include <gtest/gtest.h>

#include "rewards/CheckInLayer.h"
#include "rewards/RewardsTestEnv.h"
#include "support/LayoutCheck.h"
#include "support/Snapshot.h"
#include "ui/common/PopupParts.h"

using P = PubUserDefaultUtil;

namespace {

// Records which follow-up the dialog asks for and with how many coins, in call order, so one
// comparison catches a wrong, missing or repeated call.
struct Hub : CheckInLayerDelegate {
    std::vector<std::string> calls;
    void checkInLayerToDouble(int coins) override { calls.push_back("double " + std::to_string(coins)); }
    void checkInLayerToNormal(int coins) override { calls.push_back("normal " + std::to_string(coins)); }
};

class CheckInLayerTest : public rewardstest::RewardsTest {
protected:
    CheckInLayer* open() {
        showScreen();
        CheckInLayer* dialog = CheckInLayer::create();
        dialog->setDelegate(&hub);
        screen->addChild(dialog, 4);
        testsupport::frame();
        return dialog;
    }
    // Looks at direct children only and keeps their order, so the expected lists depend on the
    // order in which labels are added.
    static std::vector<std::string> labels(engine::Node* parent) {
        std::vector<std::string> out;
        for (engine::Node* child : parent->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child)) out.push_back(label->getString());
        return out;
    }
    // Which day cards carry the taken mark, by the mark's place over a card.
    std::vector<int> markedDays(CheckInLayer* dialog) {
        std::vector<int> out;
        for (engine::Node* child : dialog->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (!sprite || pathOf(sprite) != resource("signin/signin_received.png")) continue;
            // The x position alone would also match a card straight above or below in another row,
            // so the card's box must contain the mark as well. The result follows the order of the
            // marks among the children, which the expected lists give as ascending days.
            for (int i = 1; i <= 7; ++i)
                if (dialog->getChildByTag(CheckInLayer::kDayCardTag + i)->getPositionX() ==
                        sprite->getPositionX() &&
                    dialog->getChildByTag(CheckInLayer::kDayCardTag + i)
                        ->getBoundingBox()
                        .containsPoint(sprite->getPosition()))
                    out.push_back(i);
        }
        return out;
    }
    // Gives null while the choice is not open, which one test relies on to show that a refused
    // check-in opens nothing.
    CheckInModeLayer* choice(CheckInLayer* dialog) {
        return dynamic_cast<CheckInModeLayer*>(dialog->getChildByTag(CheckInLayer::kModeLayerTag));
    }
    Hub hub;
};

}  // namespace

TEST_F(CheckInLayerTest, TheDayOfTheCycleFollowsTheLastCheckIn) {
    const std::string today = AppCommentUtil::getCurrentDate(),
                      yesterday = AppCommentUtil::getYesterdayDate();
    struct Case {
        std::string last;
        int count;
        int day;
        bool taken;
        std::vector<int> marked;
        const char* shot;
    } cases[] = {
        {"", 0, 1, false, {}, "check_in_day1"},
        {yesterday, 3, 4, false, {1, 2, 3}, "check_in_day4"},
        {yesterday, 6, 7, false, {1, 2, 3, 4, 5, 6}, nullptr},
        {yesterday, 7, 1, false, {}, nullptr},
        {yesterday, 0, 1, false, {}, nullptr},
        {"20200101", 4, 1, false, {}, nullptr},
        {today, 3, 3, true, {1, 2, 3}, "check_in_taken"},
        {today, 0, 1, true, {1}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last + " " + std::to_string(c.count));
        if (!c.last.empty()) P::setLastSigninDate(c.last);
        P::setSigninCount(c.count);
        CheckInLayer* dialog = open();
        if (c.shot) {
            testsupport::snapshot(c.shot);
            // White captions and brown coins, on gold cards and on the red current day.
            for (int width : {540, 1080}) EXPECT_EQ(testsupport::contrastFaults(width), std::vector<std::string>());
        }
        EXPECT_EQ(dialog->getDay(), c.day);
        EXPECT_EQ(dialog->isTodayTaken(), c.taken);
        EXPECT_EQ(markedDays(dialog), c.marked);
        std::vector<std::string> expected{"每日签到"};
        for (int i = 1; i <= 7; ++i) {
            const bool current = i == c.day;
            EXPECT_EQ(
                pathOf(dynamic_cast<engine::Sprite*>(dialog->getChildByTag(CheckInLayer::kDayCardTag + i))),
                resource(current ? "signin/signin_day_red_bg.png" : "signin/signin_day_bg.png"));
            expected.push_back(current ? (c.taken ? "已领取" : "待领取") : "第" + std::to_string(i) + "天");
            expected.push_back("+" + std::to_string(CheckInLayer::getGeneralCoin(i)));
        }
        EXPECT_EQ(labels(dialog), expected);
    }
    EXPECT_EQ(CheckInLayer::getGeneralCoin(4), 70);
    EXPECT_EQ(CheckInLayer::getGeneralCoin(0), 30);
    EXPECT_EQ(CheckInLayer::getGeneralCoin(8), 30);
}

TEST_F(CheckInLayerTest, TheGeneralCheckInPaysTheDaysCoinsOnceAndOffersTheDoubling) {
    P::setLastSigninDate(AppCommentUtil::getYesterdayDate());
    P::setSigninCount(3);
    P::setUserGoldCoin(10);
    CheckInLayer* dialog = open();
    // The dialog removes itself after the check-in, so the test keeps a reference to be able to
    // ask for its parent afterwards.
    dialog->retain();
    tapTag(dialog, CheckInLayer::kSignButtonTag);
    CheckInModeLayer* mode = choice(dialog);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(dialog->getChildrenCount(), 1u) << "the cards make way for the choice";
    // The video option shows a range whose upper end is four times the day's coins: 4 × 70 = 280.
    EXPECT_EQ(labels(mode),
              (std::vector<std::string>{"提示：签到方式只能选择一种", "+ 70", "推荐", "+ 70-280"}));
    testsupport::snapshot("check_in_choice");

    tapTag(mode, CheckInModeLayer::kGeneralButtonTag);
    // The first tap has settled the choice, so neither a second plain tap nor a switch to the
    // video option may have an effect.
    tapTag(mode, CheckInModeLayer::kGeneralButtonTag);
    tapTag(mode, CheckInModeLayer::kHighButtonTag);
    dialog->checkInModeLayerGeneral();  // told twice, the dialog still checks in once
    // If this were accepted, the balance would be 220 instead of 80, and the delegate would hear a
    // second call.
    dialog->checkInModeLayerHigh(140);
    EXPECT_EQ(P::getUserGoldCoin(), 80);
    EXPECT_EQ(hub.calls, std::vector<std::string>{"double 70"});
    EXPECT_EQ(shows(), 0u);
    EXPECT_EQ(P::getLastSigninDate(), AppCommentUtil::getCurrentDate());
    // The count moves from 3 to 4, the day just taken, and the same value goes to the server
    // together with today's date.
    EXPECT_EQ(P::getSigninCount(), 4);
    auto sent = coinEvents(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find(eventFields(70, 0, 0, 6, "签到奖励")), std::string::npos);
    auto signins = sentTo("saveSignin", 1);
    ASSERT_EQ(signins.size(), 1u);
    EXPECT_NE(signins[0].find("&signin_value=4&last_signin_timer=" + AppCommentUtil::getCurrentDate() + "&"),
              std::string::npos);
    testsupport::advance(0.25);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(sentTo("saveSignin", 2, kNoMore).size(), 1u);
    EXPECT_EQ(sentTo("saveGoldCoin", 2, kNoMore).size(), 1u);
    dialog->release();
}

TEST_F(CheckInLayerTest, TheHighCheckInPaysTwoToFourTimesForAWatchedVideo) {
    P::setLastSigninDate(AppCommentUtil::getYesterdayDate());
    P::setSigninCount(1);
    P::setUserGoldCoin(0);
    CheckInLayer* dialog = open();
    dialog->retain();
    tapTag(dialog, CheckInLayer::kSignButtonTag);
    CheckInModeLayer* mode = choice(dialog);
    ASSERT_NE(mode, nullptr);

    tapTag(mode, CheckInModeLayer::kHighButtonTag);
    tapTag(mode, CheckInModeLayer::kHighButtonTag);
    EXPECT_EQ(shows(), 1u);
    EXPECT_EQ(analytics.names(), std::vector<std::string>{"Watch_thevideo_to_get_signingold"});
    videoEnds("0");
    EXPECT_EQ(PubToastUtil::recentTexts(), std::vector<std::string>{"视频没有观看完成!"});
    EXPECT_EQ(P::getLastSigninDate(), AppCommentUtil::getYesterdayDate());
    EXPECT_TRUE(hub.calls.empty());

    tapTag(mode, CheckInModeLayer::kHighButtonTag);
    seedForDraw(1, 100, 95);
    videoEnds("1");
    EXPECT_EQ(P::getUserGoldCoin(), 120);
    EXPECT_EQ(hub.calls, std::vector<std::string>{"normal 120"});
    EXPECT_EQ(P::getLastSigninDate(), AppCommentUtil::getCurrentDate());
    EXPECT_EQ(P::getSigninCount(), 2);
    auto sent = coinEvents(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find(eventFields(120, 0, 0, 6, "高级签到翻倍奖励")), std::string::npos);
    budRewardVideoFinished("1");
    testsupport::advance(0.3);
    EXPECT_EQ(P::getUserGoldCoin(), 120);
    EXPECT_EQ(sentTo("saveGoldCoin", 2, kNoMore).size(), 1u);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(RewardVideoUtil::getInstance()->getDelegate(), nullptr);
    dialog->release();

    // The draw gives 1 to 99.
    struct Case {
        int r, factor;
    } factors[] = {{1, 2}, {90, 2}, {91, 3}, {97, 3}, {98, 4}, {99, 4}};
    for (const Case& c : factors) EXPECT_EQ(CheckInModeLayer::highFactor(c.r), c.factor) << c.r;
}

TEST_F(CheckInLayerTest, AVideoThatNeverReportsLeavesTheGeneralCheckInLiveAndALateOnePaysNothing) {
    P::setLastSigninDate(AppCommentUtil::getYesterdayDate());
    P::setSigninCount(1);
    P::setUserGoldCoin(0);
    CheckInLayer* dialog = open();
    dialog->retain();
    tapTag(dialog, CheckInLayer::kSignButtonTag);
    CheckInModeLayer* mode = choice(dialog);
    ASSERT_NE(mode, nullptr);
    tapTag(mode, CheckInModeLayer::kHighButtonTag);
    ASSERT_EQ(shows(), 1u);
    testsupport::advance(5);  // the host never reports the video
    tapTag(mode, CheckInModeLayer::kGeneralButtonTag);
    EXPECT_EQ(P::getUserGoldCoin(), 40);
    EXPECT_EQ(hub.calls, std::vector<std::string>{"double 40"});
    videoEnds("1");  // late, while the dialog closes
    testsupport::advance(0.25);
    EXPECT_EQ(P::getUserGoldCoin(), 40);
    EXPECT_EQ(hub.calls, std::vector<std::string>{"double 40"});
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(RewardVideoUtil::getInstance()->getDelegate(), nullptr);
    EXPECT_EQ(sentTo("saveGoldCoin", 2, kNoMore).size(), 1u);
    dialog->release();
}

TEST_F(CheckInLayerTest, TakenTodayOrClosedNothingIsPaidOrStored) {
    P::setLastSigninDate(AppCommentUtil::getCurrentDate());
    P::setSigninCount(2);
    CheckInLayer* dialog = open();
    tapTag(dialog, CheckInLayer::kSignButtonTag);
    EXPECT_EQ(PubToastUtil::recentTexts(), std::vector<std::string>{"您已经签到过!"});
    EXPECT_EQ(choice(dialog), nullptr);
    tapTag(dialog, CheckInLayer::kCloseButtonTag);
    testsupport::advance(0.25);
    EXPECT_EQ(screen->getChildrenCount(), 0u);

    // With an old date the check-in is open again, so this time the button leads to the choice.
    P::setLastSigninDate("20200101");
    dialog = open();
    tapTag(dialog, CheckInLayer::kSignButtonTag);
    tapTag(choice(dialog), CheckInModeLayer::kCloseButtonTag);
    // Two taps in each of the two dialogs: the refused check-in counts as a click as well.
    EXPECT_EQ(clicks(), 4u);
    testsupport::advance(0.25);
    // Closing the choice takes the whole dialog off the screen, not just the choice.
    EXPECT_EQ(screen->getChildrenCount(), 0u);
    EXPECT_EQ(P::getLastSigninDate(), "20200101");
    EXPECT_TRUE(hub.calls.empty());
    EXPECT_EQ(sentTo("saveSignin", 1, kNoMore).size() + sentTo("saveGoldCoin", 1, kNoMore).size(), 0u);
}

TEST_F(CheckInLayerTest, ADialogOpenedBeforeMidnightAndTakenAfterStoresTheDayOfTheTaking) {
    for (bool high : {false, true}) {
        SCOPED_TRACE(high ? "high" : "general");
        engine::Clock::setFixedLocal(2026, 3, 9, 23, 59, 50);
        P::setLastSigninDate("20260308");
        P::setSigninCount(2);
        hub.calls.clear();
        CheckInLayer* dialog = open();
        ASSERT_EQ(dialog->getDay(), 3);
        tapTag(dialog, CheckInLayer::kSignButtonTag);
        CheckInModeLayer* mode = choice(dialog);
        ASSERT_NE(mode, nullptr);
        engine::Clock::setFixedLocal(2026, 3, 10, 0, 0, 20);
        if (high) {
            tapTag(mode, CheckInModeLayer::kHighButtonTag);
            seedForDraw(1, 100, 10);
            videoEnds("1");
        } else {
            tapTag(mode, CheckInModeLayer::kGeneralButtonTag);
        }
        EXPECT_EQ(hub.calls.size(), 1u);
        EXPECT_EQ(P::getLastSigninDate(), "20260310");
        EXPECT_EQ(P::getSigninCount(), 3) << "the day shown is the day taken";
        auto signins = sentTo("saveSignin", high ? 2 : 1);
        ASSERT_FALSE(signins.empty());
        EXPECT_NE(signins.back().find("&signin_value=3&last_signin_timer=20260310&"), std::string::npos);
        testsupport::advance(0.25);
        // Minutes later the hub asks again: today is taken.
        engine::Clock::setFixedLocal(2026, 3, 10, 0, 5);
        dialog = open();
        EXPECT_TRUE(dialog->isTodayTaken());
        screen->removeAllChildren();
    }
}
