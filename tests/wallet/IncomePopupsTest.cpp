#include <algorithm>

#include "engine/ui/ControlButton.h"
#include "engine/ui/Sprite.h"
#include "support/Snapshot.h"
#include "wallet/IncomeScancodeLayer.h"
#include "wallet/IncomeShareLayer.h"
#include "wallet/QrScan.h"
#include "wallet/WalletTestEnv.h"

namespace {

struct RecordingShare : IncomeShareLayerDelegate {
    int shares = 0;
    bool popupStillShown = false;
    engine::Node* screen = nullptr;
    void incomeShareLayerShare() override {
        ++shares;
        // Told before the popup starts to go.
        popupStillShown = screen && screen->getChildByTag(77) != nullptr;
    }
};

class IncomePopupsTest : public wallettest::WalletTest {
protected:
    // Listener and text are set before the popup joins the screen. An empty text selects the
    // built-in one.
    IncomeShareLayer* openShare(IncomeShareLayerDelegate* listener, const std::string& text = "") {
        showScreen();
        auto* popup = IncomeShareLayer::create();
        popup->setDelegate(listener);
        popup->shareDecrUICreate(text);
        screen->addChild(popup, 2, 77);
        testsupport::frame();
        return popup;
    }
    IncomeScancodeLayer* openScancode() {
        showScreen();
        auto* popup = IncomeScancodeLayer::create();
        screen->addChild(popup, 3, 78);
        testsupport::frame();
        return popup;
    }
    engine::Label* notice(IncomeScancodeLayer* popup) {
        return dynamic_cast<engine::Label*>(popup->getChildByTag(IncomeScancodeLayer::kNoticeTag));
    }
};

TEST_F(IncomePopupsTest, ShareTellsTheListenerThenTheShareInvitationGoes) {
    RecordingShare listener;
    IncomeShareLayer* popup = openShare(&listener);
    // Set only now, because openShare() is what puts up the screen.
    listener.screen = screen;
    testsupport::tap(popup->getChildByTag(IncomeShareLayer::kShareTag));
    EXPECT_EQ(listener.shares, 1);
    EXPECT_TRUE(listener.popupStillShown);
    EXPECT_EQ(playedEffects(), std::vector<std::string>{"sound/onclick.mp3"});
    // A second touch in the closing time shares nothing more; close still closes.
    testsupport::tap(popup->getChildByTag(IncomeShareLayer::kShareTag));
    testsupport::tap(popup->getChildByTag(IncomeShareLayer::kCloseTag));
    EXPECT_EQ(listener.shares, 1);
    // Six frames of taps so far: 0.1 s.
    testsupport::advance(0.05);
    // About 0.15 s after the first tap the popup is still there, and at 0.22 s it is gone. The
    // later taps must not start the closing time over, or it could outlast the second check.
    EXPECT_NE(screen->getChildByTag(77), nullptr);
    testsupport::advance(0.07);
    EXPECT_EQ(screen->getChildByTag(77), nullptr);
}

TEST_F(IncomePopupsTest, WithoutAListenerShareOnlyClosesAndCloseAlwaysCloses) {
    for (bool useShare : {true, false}) {
        SCOPED_TRACE(useShare ? "share" : "close");
        IncomeShareLayer* popup = openShare(nullptr);
        testsupport::tap(
            popup->getChildByTag(useShare ? IncomeShareLayer::kShareTag : IncomeShareLayer::kCloseTag));
        // Longer than the closing takes, which is over by 0.22 s in the test above. With no
        // listener, share has nobody to tell and must still get this far.
        testsupport::advance(0.25);
        EXPECT_EQ(screen->getChildByTag(77), nullptr);
    }
}

TEST_F(IncomePopupsTest, ShareInvitationTextFallsBackToTheBuiltInOne) {
    IncomeShareLayer* popup = openShare(nullptr);
    EXPECT_EQ(
        textOf(popup->getChildByTag(IncomeShareLayer::kTextTag)),
        "分享到朋友圈邀请几个好友一起玩，你每天都会获得几十块钱，好友们产生的收益，你同样可以获得分成收入，"
        "快快点击分享吧！");
    popup->removeFromParent();
    popup = openShare(nullptr, "快来一起玩");
    EXPECT_EQ(textOf(popup->getChildByTag(IncomeShareLayer::kTextTag)), "快来一起玩");
}

TEST_F(IncomePopupsTest, TouchesOutsideTheButtonsOfEitherPopupReachNothingBeneath) {
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "share invitation" : "QR code");
        int taps = 0;
        if (which == 0)
            openShare(nullptr);
        else
            openScancode();
        // taps rises only if a touch gets through the popup to this button. The spot must lie
        // clear of the popup's own buttons.
        addScreenButton(60, 60, taps);
        testsupport::tap(60, 60);
        EXPECT_EQ(taps, 0);
    }
}

TEST_F(IncomePopupsTest, QrPopupAsksForNoticesAndTicksThroughThem) {
    IncomeScancodeLayer* popup = openScancode();
    EXPECT_EQ(PubHttpRequestUtil::getInstance()->getDelegate(), popup);
    ASSERT_TRUE(http->waitForRequests(1));
    EXPECT_EQ(http->requests().back().tag, "getCashNotice");
    EXPECT_EQ(notice(popup)->getString(), "");

    answer("getCashNotice", R"({"cashlist":[{"notice_text":"A"},{"notice_text":""},{"notice_text":"B"}]})");
    // Steps come 3 s apart: the old text is hidden, and the next is set and shown 0.1 s later. The
    // empty second notice is not shown but still uses its turn, so A is up at 6.15 and B waits
    // until 9.1, after which the list starts over.
    struct Step {
        double at;  // seconds after the answer
        std::string shown;
        bool visible;
    };
    // Each text goes up 0.1 s after its step; a frame of slack on top.
    const Step steps[] = {{2.9, "", true},    {3.05, "", false}, {3.15, "A", true}, {6.15, "A", true},
                          {9.05, "A", false}, {9.15, "B", true}, {12.15, "A", true}};
    double now = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        testsupport::advance(s.at - now);
        now = s.at;
        EXPECT_EQ(notice(popup)->getString(), s.shown);
        EXPECT_EQ(notice(popup)->isVisible(), s.visible);
    }
    EXPECT_EQ(sent("getCashNotice"), 1u);
}

TEST_F(IncomePopupsTest, ALaterNoticeAnswerReplacesTheTextsAndKeepsThePlace) {
    IncomeScancodeLayer* popup = openScancode();
    answer("getCashNotice", R"({"cashlist":[{"notice_text":"A"},{"notice_text":"B"}]})");
    testsupport::advance(3.15);
    EXPECT_EQ(notice(popup)->getString(), "A");
    NoticeList later;
    later.list = {"X", "Y", "Z"};
    popup->dataRequestCompletedForNoticeRecord(later);
    // A was index 0, so the next step takes index 1 of the new list, Y, not X. index() then gives
    // 2, the place to be shown next.
    testsupport::advance(3.0);
    EXPECT_EQ(notice(popup)->getString(), "Y");
    EXPECT_EQ(popup->getTicker().index(), 2u);
}

TEST_F(IncomePopupsTest, NoNoticesLeaveTheLineEmptyWithoutATicker) {
    IncomeScancodeLayer* popup = openScancode();
    answer("getCashNotice", R"({"cashlist":[]})");
    testsupport::advance(7);
    EXPECT_EQ(notice(popup)->getString(), "");
    EXPECT_FALSE(popup->isScheduled(NoticeTicker::kTimerKey));
}

TEST_F(IncomePopupsTest, QrBackClosesAndWithdrawsOnlyItsOwnListener) {
    for (bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "another listener since" : "still the listener");
        IncomeScancodeLayer* popup = openScancode();
        struct Other : PubHttpRequestUtilDelegate {
        } other;
        // Closing must leave a listener that is no longer the popup itself; its own registration
        // it clears to null.
        if (replaced) PubHttpRequestUtil::getInstance()->setDelegate(&other);
        testsupport::tap(backItem(popup));
        testsupport::advance(0.1);
        EXPECT_NE(screen->getChildByTag(78), nullptr);
        testsupport::advance(0.12);
        EXPECT_EQ(screen->getChildByTag(78), nullptr);
        EXPECT_EQ(PubHttpRequestUtil::getInstance()->getDelegate(), replaced ? &other : nullptr);
        // other ends with this pass, so the pointer to it must not stay set. The popup's request
        // is still open; answering it now keeps it out of the next pass.
        PubHttpRequestUtil::getInstance()->setDelegate(nullptr);
        answer("getCashNotice", R"({"cashlist":[]})");
    }
}

TEST_F(IncomePopupsTest, QrRulesComeFromTheSettingsOrTheBuiltInText) {
    IncomeScancodeLayer* popup = openScancode();
    EXPECT_EQ(
        textOf(popup->getChildByTag(IncomeScancodeLayer::kRulesTag)),
        "1、邀请好友扫描您的二维码，成功邀请好友加入智趣方舟后，你获得0."
        "5元单次邀请奖励，同时你还可以获得好友提现5%"
        "分成奖励。\n2、被邀人填入你的邀请码并完成一笔提现，邀请奖励方可生效。\n3、好友的邀请次数不设上限。");
    // The text is chosen when a popup is built, so the new setting needs a new popup.
    popup->removeFromParent();
    friendConfig("", "", "", "扫码即可加入");
    popup = openScancode();
    EXPECT_EQ(textOf(popup->getChildByTag(IncomeScancodeLayer::kRulesTag)), "扫码即可加入");
}

TEST_F(IncomePopupsTest, QrStepsThatWrapLeaveNoCharacterAloneOnALine) {
    IncomeScancodeLayer* popup = openScancode();
    const std::vector<std::string> steps = {"好友微信", "扫描二维码", "好友提现", "你获得现金"};
    int wrapped = 0;
    for (engine::Node* child : popup->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child);
        if (!label || std::find(steps.begin(), steps.end(), label->getString()) == steps.end()) continue;
        if (label->getStringNumLines() < 2) continue;
        ++wrapped;
        // Three bytes a character in UTF-8: one alone is an orphan.
        for (const std::string& line : label->getLines())
            EXPECT_GT(line.size(), 3u) << label->getString() << " has a line \"" << line << "\"";
    }
    // The five-character steps do not fit their column in one line.
    EXPECT_EQ(wrapped, 2);
}

TEST_F(IncomePopupsTest, TheInvitationQrCodeScansAsTheConfiguredAddress) {
    const std::string picture = resource("income/income_code.png");
    // Equality with a one-element list also rules out a second code in the picture.
    EXPECT_EQ(wallettest::scanQrCodes(picture), std::vector<std::string>{ZQFZ_INVITE_URL});

    IncomeScancodeLayer* popup = openScancode();
    answer("getCashNotice", R"({"cashlist":[{"notice_text":"恭喜用**成功提现0.3元"}]})");
    testsupport::advance(3.2);
    auto* code = dynamic_cast<engine::Sprite*>(popup->getChildByTag(IncomeScancodeLayer::kCodeTag));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(pathOf(code), picture);
    const std::string shot = testsupport::snapshot("wallet_qr_popup_notice");
    ASSERT_FALSE(shot.empty());
    // The drawn popup is scanned too: the file may be fine while scaling or something lying over
    // it spoils the code on screen.
    EXPECT_EQ(wallettest::scanQrCodes(shot), std::vector<std::string>{ZQFZ_INVITE_URL});
}

}  // namespace
