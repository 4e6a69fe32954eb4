#include <gtest/gtest.h>

#include "engine/ui/ControlButton.h"
#include "rewards/RewardsTestEnv.h"
#include "rewards/UseUpTipLayer.h"
#include "support/Snapshot.h"
#include "ui/common/PopupParts.h"

using P = PubUserDefaultUtil;
using Popup = UseUpTipLayer;

namespace {

// Keeps a list instead of a flag, so that a reward granted twice shows up as a second entry.
struct Screen : UseUpTipLayerDelegate {
    std::vector<int> gained;
    void useUpTipLayerGainTipSuccess(int kind) override { gained.push_back(kind); }
};

class UseUpTipLayerTest : public rewardstest::RewardsTest {
protected:
    // The kind picks the texts and comes back to the listener with the reward. params() has to be
    // called before this, since the buttons are built here.
    Popup* open(int kind, bool withListener = true) {
        showScreen();
        Popup* popup = Popup::create();
        if (withListener) popup->setDelegate(&listener);
        popup->createTipUI(kind);
        screen->addChild(popup, 3);
        testsupport::frame();
        return popup;
    }
    // Gives the labels in child order, so comparing with a list checks their order as well.
    static std::vector<std::string> texts(Popup* popup) {
        std::vector<std::string> out;
        for (engine::Node* child : popup->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child)) out.push_back(label->getString());
        return out;
    }
    // A member of the fixture, so the pointer given to setDelegate() stays valid until TearDown()
    // has run.
    Screen listener;
};

}  // namespace

// The spend button appears only when open_spendcoin is missing or not 0 and open_cash=1 is set, as
// far as these rows go. Kind 7 gets the same texts as kind 1. On a background 500 high, the video
// button sits 100 below the centre with the spend button and 160 below without it.
TEST_F(UseUpTipLayerTest, TheSpendSwitchAndTheKindChooseButtonsAndTexts) {
    struct Case {
        const char* params;
        int kind;
        bool spend;
        float videoY;  // in heights of the background below its centre
        std::vector<std::string> texts;
        const char* shot;
    } cases[] = {
        {"open_cash=1", 1, true, 0.2f, {"提示用完了!", "观看视频可领取提示"}, "use_up_tip_spend_on"},
        {"open_cash=1&open_spendcoin=0",
         2,
         false,
         0.32f,
         {"筛选用完了!", "观看视频可领取筛选"},
         "use_up_filter_spend_off"},
        {"", 7, false, 0.32f, {"提示用完了!", "观看视频可领取提示"}, "use_up_tip_spend_off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        params(c.params);
        Popup* popup = open(c.kind);
        testsupport::snapshot(c.shot);
        EXPECT_EQ(popup->getOpacity(), 100);
        EXPECT_EQ(texts(popup), c.texts);
        EXPECT_EQ(popup->getChildByTag(Popup::kSpendButtonTag) != nullptr, c.spend);
        const float W = visible().width, Y = 0.65f * visible().height;
        const float h = ::popup::imageSize("answertip_bg.png").height;
        EXPECT_EQ(popup->getChildByTag(Popup::kVideoButtonTag)->getPosition(),
                  engine::Vec2(W / 2, Y - c.videoY * h));
        // The titles move up by 20 with the spend button.
        engine::Label* title = nullptr;
        // The first label among the children is taken as the title.
        for (engine::Node* child : popup->getChildren())
            if (!title) title = dynamic_cast<engine::Label*>(child);
        ASSERT_NE(title, nullptr);
        EXPECT_FLOAT_EQ(title->getPositionY(), Y + 0.35f * h + (c.spend ? 20 : 0));
        EXPECT_EQ(title->getLocalZOrder(), 4);
    }
    // Without the spend button the video button is the wide one, as tall as its pressed picture.
    auto* video = dynamic_cast<engine::ControlButton*>(open(1)->getChildByTag(Popup::kVideoButtonTag));
    EXPECT_EQ(video->getPreferredSize(),
              engine::Size(::popup::imageSize("public_receive_video_btn.png").width,
                           ::popup::imageSize("public_receive_video_on_btn.png").height));
}

TEST_F(UseUpTipLayerTest, SpendingTakes300CoinsOnceAndTellsTheScreen) {
    params("open_cash=1");
    struct Case {
        int coins;
        int kind;
        int left;
        std::vector<int> gained;
    } cases[] = {{300, 1, 0, {1}}, {5000, 2, 4700, {2}}};
    size_t events = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        listener.gained.clear();
        P::setUserGoldCoin(c.coins);
        Popup* popup = open(c.kind);
        popup->retain();
        tapTag(popup, Popup::kSpendButtonTag);
        // A second tap in the 0.2 s before the popup goes must not pay again.
        tapTag(popup, Popup::kSpendButtonTag);
        tapTag(popup, Popup::kVideoButtonTag);
        EXPECT_EQ(P::getUserGoldCoin(), c.left);
        EXPECT_EQ(listener.gained, c.gained);
        testsupport::advance(0.25);
        EXPECT_EQ(popup->getParent(), nullptr);
        auto sent = coinEvents(++events);
        ASSERT_EQ(sent.size(), events);
        EXPECT_NE(sent.back().find(eventFields(-300, 0, 0, 3, "花费金币得到提示")), std::string::npos);
        popup->release();
    }
    EXPECT_EQ(shows(), 0u);
}

TEST_F(UseUpTipLayerTest, With299CoinsTheSpendSaysTooFewAndThePopupStaysUsable) {
    params("open_cash=1");
    P::setUserGoldCoin(299);
    Popup* popup = open(1);
    tapTag(popup, Popup::kSpendButtonTag);
    EXPECT_EQ(messageBoxText(popup), "金币不足！");
    EXPECT_EQ(P::getUserGoldCoin(), 299);
    dismissMessageBox(popup);
    testsupport::advance(0.25);
    ASSERT_EQ(popup->getParent(), screen);
    EXPECT_EQ(messageBoxText(popup), "");
    // Still open and live: one coin more and the same button pays.
    P::setUserGoldCoin(300);
    tapTag(popup, Popup::kSpendButtonTag);
    EXPECT_EQ(P::getUserGoldCoin(), 0);
    EXPECT_EQ(listener.gained, std::vector<int>{1});
    EXPECT_EQ(sentTo("saveGoldCoin", 1).size(), 1u);
}

TEST_F(UseUpTipLayerTest, AVideoThatNeverReportsLeavesTheSpendLiveAndALateOneGrantsNothingMore) {
    params("open_cash=1");
    P::setUserGoldCoin(300);
    Popup* popup = open(2);
    popup->retain();
    tapTag(popup, Popup::kVideoButtonTag);
    ASSERT_EQ(shows(), 1u);
    testsupport::advance(5);  // the host never reports the video
    tapTag(popup, Popup::kSpendButtonTag);
    EXPECT_EQ(P::getUserGoldCoin(), 0);
    EXPECT_EQ(listener.gained, std::vector<int>{2});
    videoEnds("1");  // late, while the popup closes
    testsupport::advance(0.25);
    EXPECT_EQ(listener.gained, std::vector<int>{2});
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_EQ(RewardVideoUtil::getInstance()->getDelegate(), nullptr);
    popup->release();
}

TEST_F(UseUpTipLayerTest, AWatchedVideoTellsTheScreenOnceAndCloses) {
    Popup* popup = open(2);
    popup->retain();
    tapTag(popup, Popup::kVideoButtonTag);
    // While the first video is pending, a second tap must ask for no other, so one show and one
    // analytics event are expected.
    tapTag(popup, Popup::kVideoButtonTag);
    EXPECT_EQ(shows(), 1u);
    EXPECT_EQ(analytics.names(), std::vector<std::string>{"Watch_thevideo_to_get_tips"});
    videoEnds("0");
    EXPECT_EQ(messageBoxText(popup), "视频没有观看完成");
    EXPECT_TRUE(listener.gained.empty());

    // The message box is tapped away first, then the button must work again. The count of shows
    // goes on from the first video, hence 2.
    dismissMessageBox(popup);
    tapTag(popup, Popup::kVideoButtonTag);
    EXPECT_EQ(shows(), 2u);
    // Two reports of the same video arrive before the service has passed on either, and must grant
    // one reward.
    budRewardVideoFinished("1");
    budRewardVideoFinished("1");
    // 0.12 s rounds to 7 frames, about 0.117 s: past the 0.1 s delay of the service, but before
    // the popup has closed.
    testsupport::advance(0.12);
    EXPECT_EQ(listener.gained, std::vector<int>{2});
    popup->rewardVideoFinished(true, true);  // late repeats while it closes
    testsupport::advance(0.25);
    EXPECT_EQ(listener.gained, std::vector<int>{2});
    EXPECT_EQ(popup->getParent(), nullptr);
    // A closed popup must no longer be the delegate, or a later video result would go to a popup
    // that has left the screen.
    EXPECT_EQ(RewardVideoUtil::getInstance()->getDelegate(), nullptr);
    EXPECT_EQ(sentTo("saveGoldCoin", 1, kNoMore).size(), 0u)
        << "a video grants hints, it sends no coin event";
    popup->release();
}

TEST_F(UseUpTipLayerTest, WithoutAListenerAPaidVideoStillClosesAndCloseTellsNobody) {
    Popup* popup = open(1, false);
    popup->retain();
    tapTag(popup, Popup::kVideoButtonTag);
    videoEnds("1");
    testsupport::advance(0.25);
    EXPECT_EQ(popup->getParent(), nullptr);
    popup->release();

    // This popup is not retained, so after it closes only the screen and the listener are looked
    // at.
    Popup* other = open(1);
    tapTag(other, Popup::kCloseButtonTag);
    testsupport::advance(0.25);
    EXPECT_EQ(screen->getChildrenCount(), 0u);
    EXPECT_TRUE(listener.gained.empty());
}
