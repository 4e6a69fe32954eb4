/*
 * Drives the income screen with taps and prepared server answers and checks what it shows, sends
 * and plays. open() must run first: it pushes the screen and stores it in home, which the other
 * helpers read. Income reaches the screen either as JSON through answer(), which covers parsing
 * too, or as a struct handed straight to dataRequestCompletedForFriendIncome(). Entry also puts up
 * a share invitation, so tests that go on to tap the tabs or the profit layer get it out of the
 * way first.
 */
#include "core/PubUserDefaultUtil.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Sprite.h"
#include "support/Snapshot.h"
#include "wallet/IncomeFriendLayer.h"
#include "wallet/IncomeHome.h"
#include "wallet/IncomeProfitLayer.h"
#include "wallet/IncomeScancodeLayer.h"
#include "wallet/IncomeShareLayer.h"
#include "wallet/WalletTestEnv.h"
#include "wallet/WxShareLayer.h"

namespace {

class IncomeHomeTest : public wallettest::WalletTest {
protected:
    // The income screen pushed over a plain screen, as the wallet hub pushes it.
    IncomeHome* open() {
        showScreen();
        engine::Scene* scene = IncomeHome::createScene();
        engine::Director::getInstance()->pushScene(scene);
        testsupport::frame();
        // The cast gives null if the scene's first child is not the income screen. The pointer
        // owns nothing: popping the scene ends its use, and a later open() replaces it.
        home = dynamic_cast<IncomeHome*>(scene->getChildren().at(0));
        return home;
    }
    void touchTab(int n) {
        testsupport::tap(home->getChildByTag(n == 1 ? IncomeHome::kTab1TouchTag : IncomeHome::kTab2TouchTag));
    }
    void closeShareInvitation() {
        if (auto* popup = home->getChildByTag(IncomeHome::kShareInvitationTag)) popup->removeFromParent();
    }
    std::string profitText(int tag) { return textOf(home->getProfitLayer()->getChildByTag(tag)); }
    std::string tabImage(int tag) { return pathOf(dynamic_cast<engine::Sprite*>(home->getChildByTag(tag))); }

    IncomeHome* home = nullptr;
};

TEST_F(IncomeHomeTest, FirstEntryShowsTheProfitTabAsksForIncomeAndGreetsWithTheShareInvitation) {
    open();
    const float H = visible().height;
    ASSERT_NE(home->getProfitLayer(), nullptr);
    EXPECT_TRUE(home->getProfitLayer()->isVisible());
    EXPECT_EQ(home->getProfitLayer()->getLocalZOrder(), 1);
    EXPECT_EQ(home->getFriendLayer(), nullptr);
    // One request only: the friends tab stays unbuilt and asks for nothing until it is first
    // opened.
    EXPECT_EQ(sentTags(), std::vector<std::string>{"getFriendIncome"});
    EXPECT_EQ(PubHttpRequestUtil::getInstance()->getDelegate(), home);

    auto* popup = dynamic_cast<IncomeShareLayer*>(home->getChildByTag(IncomeHome::kShareInvitationTag));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), 2);
    EXPECT_EQ(popup->getDelegate(), home);

    const float tabH = home->getChildByTag(IncomeHome::kTab1ImageTag)->getContentSize().height;
    // The expected top is cut down to a whole number: with H 1000 and a tab 81 high, 870 - 40.5 +
    // 1 = 830.5 gives 830.
    EXPECT_EQ(home->getContentTop(), static_cast<int>(0.87f * H - tabH / 2 + 1));
    EXPECT_EQ(tabImage(IncomeHome::kTab1ImageTag), resource("income/income_tab1.png"));
    EXPECT_EQ(tabImage(IncomeHome::kTab2ImageTag), resource("income/income_tab2.png"));
    EXPECT_EQ(home->getChildByTag(IncomeHome::kFriendCountTag), nullptr);
    testsupport::snapshot("wallet_income_share_invitation");
}

// The steps run on one screen, so each list of requests includes those before it. Touching the tab
// already shown is silent and sends nothing. Going back to tab 1 asks for the income again, while
// going back to tab 2 relies on its first request.
TEST_F(IncomeHomeTest, EachSwitchToTheProfitTabAsksAgainAndTheFriendsTabAsksOnce) {
    open();
    closeShareInvitation();
    struct Step {
        int touch;
        std::vector<std::string> tags;  // every request so far
        bool sound;
    };
    const Step steps[] = {
        {1, {"getFriendIncome"}, false},
        {2, {"getFriendIncome", "getFriendRecord"}, true},
        {2, {"getFriendIncome", "getFriendRecord"}, false},
        {1, {"getFriendIncome", "getFriendRecord", "getFriendIncome"}, true},
        {2, {"getFriendIncome", "getFriendRecord", "getFriendIncome"}, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.tags.size());
        engine::AudioEngine::getInstance()->clearRecord();
        touchTab(s.touch);
        EXPECT_EQ(home->getCurrentTab(), s.touch);
        answerAll();
        EXPECT_EQ(sentTags(), s.tags);
        EXPECT_EQ(playedEffects().size(), s.sound ? 1u : 0u);
        EXPECT_EQ(home->getProfitLayer()->isVisible(), s.touch == 1);
        if (home->getFriendLayer()) {
            EXPECT_EQ(home->getFriendLayer()->isVisible(), s.touch == 2);
        }
        // The two files mean chosen and not chosen, not left and right: both sprites swap between
        // income_tab1.png and income_tab2.png.
        EXPECT_EQ(tabImage(IncomeHome::kTab1ImageTag),
                  resource(s.touch == 1 ? "income/income_tab1.png" : "income/income_tab2.png"));
        EXPECT_EQ(tabImage(IncomeHome::kTab2ImageTag),
                  resource(s.touch == 2 ? "income/income_tab1.png" : "income/income_tab2.png"));
    }
    EXPECT_EQ(home->getFriendLayer()->getDelegate(), home);
}

TEST_F(IncomeHomeTest, IncomeFiguresShowCoinsAndTwoDecimalYuan) {
    open();
    answer("getFriendIncome",
           R"({"totayActiveGoldCoin":5000,"totayContributionGoldCoin":37,)"
           R"("totalActiveGoldCoin":12345,"totalContributionGoldCoin":5,"friendCount":3})");
    EXPECT_EQ(profitText(IncomeProfitLayer::kTodayActiveTag), "5000金币");
    EXPECT_EQ(profitText(IncomeProfitLayer::kTodayContributionTag), "37金币");
    // 10000 coins make one yuan: 12345 is 1.2345, shown as 1.23, and 5 is 0.0005, shown as 0.00.
    // The total is worked out from the coins, 12345 + 5 = 12350 or 1.235, shown as 1.24; adding
    // the two rounded amounts would give 1.23.
    EXPECT_EQ(profitText(IncomeProfitLayer::kTotalActiveTag), "￥1.23");
    EXPECT_EQ(profitText(IncomeProfitLayer::kTotalContributionTag), "￥0.00");
    EXPECT_EQ(profitText(IncomeProfitLayer::kTotalTag), "￥1.24");

    struct Case {
        FriendIncome income;
        std::string total;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, "￥0.00"},
        {{0, 0, 49999, 1, 0}, "￥5.00"},
        {{0, 0, 2147483647, 1, 0}, "￥-214748.36"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        home->dataRequestCompletedForFriendIncome(c.income);
        EXPECT_EQ(profitText(IncomeProfitLayer::kTotalTag), c.total);
    }
    closeShareInvitation();
    home->dataRequestCompletedForFriendIncome({1200, 300, 123400, 5600, 3});
    testsupport::snapshot("wallet_income_profit_figures");
}

TEST_F(IncomeHomeTest, FriendCountIsMadeAtTheFirstAnswerAndPlacedByItsWidth) {
    open();
    EXPECT_EQ(home->getChildByTag(IncomeHome::kFriendCountTag), nullptr);
    engine::Node* title = home->getChildByTag(IncomeHome::kTab2TitleTag);
    // The first answer creates the label and the second updates it. 12 is wider than 3, so a
    // position kept from the first answer would fail the second pass.
    for (int count : {3, 12}) {
        SCOPED_TRACE(count);
        home->dataRequestCompletedForFriendIncome({0, 0, 0, 0, count});
        engine::Node* label = home->getChildByTag(IncomeHome::kFriendCountTag);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(textOf(label), "(" + std::to_string(count) + "人)");
        // Half the label's width would make it touch the title; the extra tenth is the gap, so a
        // label 50 wide stands 5 away, given centred anchors.
        EXPECT_FLOAT_EQ(label->getPositionX(), title->getPositionX() + title->getContentSize().width / 2 +
                                                   0.6f * label->getContentSize().width);
        EXPECT_FLOAT_EQ(label->getPositionY(), title->getPositionY());
    }
}

TEST_F(IncomeHomeTest, ProfitTabFallsBackToTheBuiltInRulesAndShowsTheStoredCode) {
    struct Case {
        std::string configured, shown, code;
    };
    const Case cases[] = {
        {"", "1、每邀请一个好友，奖励0.5元。2、好友提现，奖励5%分成（如：好友提现20元，你可得到1元）",
         "8866"},
        {"邀请越多赚得越多", "邀请越多赚得越多", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured);
        // Clears the row of the previous pass; the new row and code must be in place before open()
        // builds the profit tab.
        testsupport::execOnDb(dbPath(), "delete from friend_config;");
        friendConfig("", c.configured, "", "");
        PubUserDefaultUtil::setUserInvitationCode(c.code);
        open();
        EXPECT_EQ(profitText(IncomeProfitLayer::kRulesTag), c.shown);
        EXPECT_EQ(profitText(IncomeProfitLayer::kCodeTag), "邀请码：" + c.code);
        closeShareInvitation();
        host.clearCalls();
        PubToastUtil::clearRecent();
        testsupport::tap(home->getProfitLayer()->getChildByTag(IncomeProfitLayer::kCopyTag));
        ASSERT_EQ(host.count("copyToClipboard"), 1u);
        // An empty code is copied and confirmed just like a real one, as the second case shows.
        EXPECT_EQ(host.callsTo("copyToClipboard")[0].args, std::vector<std::string>{c.code});
        EXPECT_EQ(PubToastUtil::recentTexts(), std::vector<std::string>{"复制成功"});
        engine::Director::getInstance()->popScene();
        testsupport::frame();
    }
}

TEST_F(IncomeHomeTest, SharePictureAndQrCodeOpenAtZOrderThree) {
    open();
    // The share-invitation popup hands over to the share picture on the income screen.
    testsupport::tap(
        home->getChildByTag(IncomeHome::kShareInvitationTag)->getChildByTag(IncomeShareLayer::kShareTag));
    WxShareLayer* fromPopup = nullptr;
    for (engine::Node* child : home->getChildren())
        if (auto* share = dynamic_cast<WxShareLayer*>(child)) fromPopup = share;
    ASSERT_NE(fromPopup, nullptr);
    EXPECT_EQ(fromPopup->getLocalZOrder(), 3);
    EXPECT_EQ(playedEffects().size(), 1u);
    fromPopup->removeFromParent();
    // Gives the closing popup time to go, so that it no longer takes the taps meant for the profit
    // layer.
    testsupport::advance(0.3);

    IncomeProfitLayer* profit = home->getProfitLayer();
    testsupport::tap(profit->getChildByTag(IncomeProfitLayer::kShareTag));
    // The layer just opened is the last child; it is removed before the next tap so that it does
    // not cover the QR button.
    engine::Node* share = profit->getChildren().back();
    EXPECT_NE(dynamic_cast<WxShareLayer*>(share), nullptr);
    EXPECT_EQ(share->getLocalZOrder(), 3);
    share->removeFromParent();
    testsupport::tap(profit->getChildByTag(IncomeProfitLayer::kScancodeTag));
    engine::Node* qr = profit->getChildren().back();
    EXPECT_NE(dynamic_cast<IncomeScancodeLayer*>(qr), nullptr);
    EXPECT_EQ(qr->getLocalZOrder(), 3);
    EXPECT_EQ(playedEffects().size(), 3u);
}

TEST_F(IncomeHomeTest, LeavingWithdrawsOnlyItsOwnListenerAndReturningTakesItAgain) {
    open();
    // Being covered by another scene counts as leaving: the listener is withdrawn, and set again
    // when the screen returns.
    engine::Director::getInstance()->pushScene(engine::Scene::create());
    testsupport::frame();
    EXPECT_EQ(PubHttpRequestUtil::getInstance()->getDelegate(), nullptr);
    engine::Director::getInstance()->popScene();
    testsupport::frame();
    EXPECT_EQ(PubHttpRequestUtil::getInstance()->getDelegate(), home);

    struct Other : PubHttpRequestUtilDelegate {
    } other;
    // Stands for a screen that took over the listener meanwhile. Going back must compare before
    // clearing, or that screen would lose its answers.
    PubHttpRequestUtil::getInstance()->setDelegate(&other);
    closeShareInvitation();
    testsupport::tap(backItem(home));
    testsupport::frame();
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getChildren().at(0), screen);
    EXPECT_EQ(PubHttpRequestUtil::getInstance()->getDelegate(), &other);
}

}  // namespace
