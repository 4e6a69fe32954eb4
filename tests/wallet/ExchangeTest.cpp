#include "core/AppCommentUtil.h"
#include "engine/ui/MenuItemLabel.h"
#include "support/Snapshot.h"
#include "wallet/Exchange.h"
#include "wallet/ExchangeRecord.h"
#include "wallet/MyWallet.h"
#include "wallet/WalletScreensEnv.h"

using P = PubUserDefaultUtil;

namespace {

// An unselected box has the plain picture whether its tier is used or not; the used state shows in
// the box picture just while that box is selected.
const char* const kBox = "cash_out_box.png";
const char* const kSelected = "cash_out_box_selected.png";
const char* const kSelectedUsed = "cash_out_box_selected_dray.png";

class ExchangeTest : public wallettest::WalletScreensTest {
protected:
    // The notice request is answered with no notices unless the test answers it:
    // the backend's queue sends one request after another.
    Exchange* open(bool answerNotices = true) {
        cash = push<Exchange>(Exchange::createScene());
        if (answerNotices) answer("getCashNotice", "{}");
        return cash;
    }
    // Three tiers: a 0.3 yuan new-player tier, 1 yuan and 5 yuan.
    void threeTiers() {
        // The second value is the price in fen and the fourth the coins charged: 30 fen cost 3000
        // coins, which keeps to 10000 coins a yuan. The fifth is 1 for a new-player tier and 0 for
        // an ordinary one.
        addTier(11, 30, "0.3元", 3000, 1, 1, "新人专享");
        addTier(12, 100, "1元", 10000, 0, 2);
        addTier(13, 500, "5元", 50000, 0, 3);
    }
    std::string box(int i) { return normalImage(cash->getChildByTag(Exchange::kBoxTagBase + i)); }
    std::string badge(int i) {
        return pathOf(dynamic_cast<engine::Sprite*>(cash->getChildByTag(Exchange::kBadgeTagBase + i)));
    }
    engine::Color3B caption(int i) { return colourOf(cash->getChildByTag(Exchange::kCaptionTagBase + i)); }
    void tapCash() { testsupport::tap(cash->getChildByTag(Exchange::kCashButtonTag)); }
    std::vector<std::string> applications() {
        std::vector<std::string> bodies;
        // The requests reach the recorder outside this thread's control, so they get a moment to
        // arrive. Without the wait, an empty result would not prove that nothing was sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        for (const auto& r : http->requests())
            if (r.tag == "applyCash") bodies.push_back(r.body);
        return bodies;
    }
    // The values are pasted into the JSON unescaped, so they must not contain quotes or
    // backslashes.
    void answerApply(const std::string& code, const std::string& errMsg = "") {
        answer("applyCash", "{\"code\":\"" + code + "\",\"errMsg\":\"" + errMsg + "\"}");
    }

    Exchange* cash = nullptr;
};

// Caption colours: red while the tier can be taken, grey once a new-player tier is used. Selecting
// a box does not change them.
const engine::Color3B kRed{228, 38, 0};
const engine::Color3B kGrey{92, 92, 92};

// A tier qualifies if it is ordinary, or if it is a new-player tier not yet used. The first one
// that qualifies is selected, and index 0 stands when none does, even with an empty list.
TEST_F(ExchangeTest, PreselectsTheFirstTierThatCanStillBeTaken) {
    struct Case {
        const char* what;
        std::vector<std::tuple<int, int>> tiers;  // is_new, used
        int selected;
    };
    const Case cases[] = {
        {"used new-player tier, then an ordinary one", {{1, 1}, {0, 0}}, 1},
        {"only used new-player tiers", {{1, 1}, {1, 1}}, 0},
        {"an unknown kind is never preselected", {{2, 0}, {1, 1}, {1, 0}}, 2},
        {"a fresh new-player tier first", {{1, 0}, {0, 0}}, 0},
        {"no tiers", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tiers live in the database across screens, so the rows of the case before would
        // otherwise come first and shift the indices.
        testsupport::execOnDb(dbPath(), "delete from cash_config;");
        int i = 0;
        for (auto [isNew, used] : c.tiers) {
            const int price = 10 + i;
            addTier(20 + i, price, "t" + std::to_string(i), 100, isNew, i);
            // The used mark is stored by price, not by tier id, hence a different price for each
            // tier of a case. Writing false matters as well: it clears the mark an earlier case
            // left on the same price.
            P::setHaveCashNewWithPrice(price, used == 1);
            ++i;
        }
        open();
        EXPECT_EQ(cash->getSelectedIndex(), c.selected);
        pop();
    }
}

TEST_F(ExchangeTest, BoxesBadgesAndCaptionsFollowUsedAndSelected) {
    addTier(11, 30, "0.3元", 3000, 1, 1, "新人专享");
    addTier(12, 50, "0.5元", 5000, 1, 2, "新人专享");
    addTier(13, 100, "1元", 10000, 0, 3);
    P::setHaveCashNewWithPrice(30, true);
    open();
    // Tier 0 is used, so the preselection has moved on to 1; the first case below then taps the
    // box that is already selected.
    ASSERT_EQ(cash->getSelectedIndex(), 1);
    struct Case {
        int select;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {1, {kBox, kSelected, kBox}},
        {0, {kSelectedUsed, kBox, kBox}},  // a used tier can be selected and shows grey
        {2, {kBox, kBox, kSelected}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        testsupport::tap(cash->getChildByTag(Exchange::kBoxTagBase + c.select));
        EXPECT_EQ(cash->getSelectedIndex(), c.select);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(box(i), resource(c.boxes[static_cast<size_t>(i)])) << i;
        EXPECT_EQ(badge(0), resource("cash_out_new_dray.png"));
        EXPECT_EQ(badge(1), resource("cash_out_new.png"));
        // The ordinary tier gets no badge node at all, not a hidden one.
        EXPECT_EQ(cash->getChildByTag(Exchange::kBadgeTagBase + 2), nullptr);
        EXPECT_EQ(caption(0), kGrey);
        EXPECT_EQ(caption(1), kRed);
        EXPECT_EQ(caption(2), kRed);
    }
    // Three a row, rows going down.
    engine::Node* first = cash->getChildByTag(Exchange::kBoxTagBase);
    engine::Node* third = cash->getChildByTag(Exchange::kBoxTagBase + 2);
    // Columns are 1.05 box widths apart, so the third box lies two such steps to the right of the
    // first.
    EXPECT_FLOAT_EQ(third->getPositionX() - first->getPositionX(), 2 * 1.05f * first->getContentSize().width);
    EXPECT_FLOAT_EQ(first->getPositionY(), 0.54f * visible().height);
}

TEST_F(ExchangeTest, RulesNameTheLowestPriceAndTheTitle) {
    struct Case {
        std::vector<int> prices;
        const char* lowest;
    };
    // Prices are in fen and shown in yuan without trailing zeros, so 30 gives 0.3 and 1000 gives
    // 10. A price of 0 is passed over: {0, 500, 200} gives 2. An empty list gives 0.
    const Case cases[] = {
        {{}, "0"}, {{30, 100}, "0.3"}, {{100, 30}, "0.3"}, {{0, 500, 200}, "2"}, {{1000}, "10"}};
    for (const Case& c : cases) {
        CashList tiers;
        for (int p : c.prices) tiers.list.push_back(CashInfo{1, p, "", "", 0, 0, 0, 1});
        EXPECT_EQ(Exchange::lowestPriceText(tiers), c.lowest);
    }
    threeTiers();
    open();
    EXPECT_EQ(textOf(cash->getChildByTag(Exchange::kRulesTag)),
              "1、微信支付需要实名制，请务必将提现的微信号进行实名认证\n2、单笔提现最低0."
              "3元，新人专享只可享受一次\n"
              "3、提现申请将在1-"
              "3个工作日内审核到帐，请耐心等待\n4、禁止金币作弊，存在作弊的，智趣方舟有权清除用户金币");
}

TEST_F(ExchangeTest, CashOutChecksInOrderAndSendsTheSelectedTier) {
    threeTiers();
    struct Case {
        const char* what;
        bool bound;
        bool newUsed;
        int coins;
        int select;
        const char* message;  // "" when the application goes out
    };
    // The first case fails the three checks at once, so its message shows that binding is looked
    // at first. The last two sit on either side of the limit: 9999 coins are refused for a tier of
    // 10000, and exactly 10000 pass.
    const Case cases[] = {
        {"not bound", false, true, 0, 0, "微信未绑定，请先绑定微信！"},
        {"new-player tier used", true, true, 100000, 0, "新人专享只可享受一次！"},
        {"too few coins", true, false, 9999, 1, "金币没有到达可以提现的金额！"},
        {"exactly enough", true, false, 10000, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P::setUserWxLogin(c.bound);
        P::setUserWxNickName("小明");
        P::setHaveCashNewWithPrice(30, c.newUsed);
        P::setUserGoldCoin(c.coins);
        open();
        // With the new-player tier used the screen preselects tier 1, so the wanted box has to be
        // tapped for the refusal to be reached.
        testsupport::tap(cash->getChildByTag(Exchange::kBoxTagBase + c.select));
        tapCash();
        if (*c.message) {
            EXPECT_EQ(messageBoxes(cash), std::vector<std::string>{c.message});
            EXPECT_TRUE(applications().empty());
        } else {
            EXPECT_TRUE(messageBoxes(cash).empty());
            ASSERT_EQ(applications().size(), 1u);
            // The ampersands on both sides keep the id from matching as part of a longer number,
            // such as 12 inside 123.
            EXPECT_NE(applications()[0].find("&cash_config_id=12&"), std::string::npos) << applications()[0];
            EXPECT_EQ(PubHttpRequestUtil::getInstance()->getDelegate(), cash);
        }
        pop();
    }
}

// Coins go down and the used mark is set on success alone. A failure shows the backend's reason,
// or a stock text if it gives none; an unknown code and a lost transfer share the busy message.
// After each of them the screen must be ready to apply again.
TEST_F(ExchangeTest, VerdictsChargeTheTierAppliedFor) {
    threeTiers();
    bind("小明");
    struct Case {
        const char* what;
        int tier;
        const char* code;
        const char* errMsg;
        const char* message;
        int coinsAfter;
        bool newUsedAfter;
        bool transferLost = false;
    };
    const Case cases[] = {
        {"new-player tier", 0, "success", "", "提交提现成功", 100000 - 3000, true},
        {"ordinary tier", 1, "success", "", "提交提现成功，请等待审核", 100000 - 10000, false},
        {"refused with a reason", 1, "fail", "余额不足", "余额不足", 100000, false},
        {"refused without one", 1, "fail", "", "提交提现失败", 100000, false},
        {"neither", 1, "maybe", "", "服务器繁忙，请稍后再试", 100000, false},
        {"transfer lost", 1, "", "", "服务器繁忙，请稍后再试", 100000, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P::setUserGoldCoin(100000);
        P::setHaveCashNewWithPrice(30, false);
        open();
        testsupport::tap(cash->getChildByTag(Exchange::kBoxTagBase + c.tier));
        // Counted before the tap, so that failLatest can be given the number that includes the
        // application the tap is about to send.
        const size_t arrived = http->arrived();
        tapCash();
        ASSERT_TRUE(cash->isApplying());
        if (c.transferLost)
            failLatest(arrived + 1);
        else
            answerApply(c.code, c.errMsg);
        EXPECT_FALSE(cash->isApplying());
        EXPECT_EQ(messageBoxes(cash), std::vector<std::string>{c.message});
        EXPECT_EQ(P::getUserGoldCoin(), c.coinsAfter);
        // The label has to follow the stored balance at once, without leaving the screen.
        EXPECT_EQ(textOf(cash->getChildByTag(Exchange::kCoinCountTag)), std::to_string(c.coinsAfter));
        EXPECT_EQ(P::isHaveCashNewWithPrice(30), c.newUsedAfter);
        if (c.newUsedAfter) {
            EXPECT_EQ(caption(0), kGrey);
            EXPECT_EQ(badge(0), resource("cash_out_new_dray.png"));
            EXPECT_EQ(box(0), resource(kSelectedUsed));
            // Refused here now, before asking the backend.
            closeMessageBoxes(cash);
            // The recorder keeps the requests of the whole test, so the refusal is shown by the
            // count staying the same, not by it being zero.
            const size_t before = applications().size();
            tapCash();
            EXPECT_EQ(messageBoxes(cash), std::vector<std::string>{"新人专享只可享受一次！"});
            EXPECT_EQ(applications().size(), before);
        }
        pop();
    }
}

TEST_F(ExchangeTest, OneApplicationAtATimeAndABoxTappedWhileWaitingIsNotCharged) {
    threeTiers();
    bind("小明");
    P::setUserGoldCoin(100000);
    open();
    testsupport::tap(cash->getChildByTag(Exchange::kBoxTagBase + 1));
    tapCash();
    const size_t clicksAfterFirst = clicks();
    tapCash();
    tapCash();
    EXPECT_EQ(applications().size(), 1u);
    EXPECT_EQ(clicks(), clicksAfterFirst);
    // The player looks at the new-player box while waiting.
    testsupport::tap(cash->getChildByTag(Exchange::kBoxTagBase + 0));
    answerApply("success");
    EXPECT_EQ(P::getUserGoldCoin(), 90000);
    EXPECT_FALSE(P::isHaveCashNewWithPrice(30));
    EXPECT_EQ(messageBoxes(cash), std::vector<std::string>{"提交提现成功，请等待审核"});
    EXPECT_EQ(caption(0), kRed);
    // The verdict frees the button.
    closeMessageBoxes(cash);
    tapCash();
    EXPECT_EQ(applications().size(), 2u);
    EXPECT_NE(applications()[1].find("&cash_config_id=11&"), std::string::npos);
    answerApply("fail");
}

// The application belongs to the player: leaving the screen neither frees
// the button nor lets one verdict settle another application.
TEST_F(ExchangeTest, AnApplicationOutlivesTheScreensShownWhileItIsOnItsWay) {
    threeTiers();
    bind("小明");
    P::setUserGoldCoin(100000);
    open();
    testsupport::tap(cash->getChildByTag(Exchange::kBoxTagBase + 1));
    tapCash();
    push<ExchangeRecord>(ExchangeRecord::createScene());
    pop();
    EXPECT_TRUE(Exchange::isApplying());
    // Back on the screen the new-player tier is chosen: nothing is sent yet.
    testsupport::tap(cash->getChildByTag(Exchange::kBoxTagBase + 0));
    tapCash();
    EXPECT_EQ(applications().size(), 1u);
    answerApply("success");
    EXPECT_EQ(P::getUserGoldCoin(), 90000);
    EXPECT_FALSE(P::isHaveCashNewWithPrice(30));
    EXPECT_EQ(messageBoxes(cash), std::vector<std::string>{"提交提现成功，请等待审核"});
    answer("getExchangeRecord", "{}");
    closeMessageBoxes(cash);
    tapCash();
    ASSERT_EQ(applications().size(), 2u);
    EXPECT_NE(applications()[1].find("&cash_config_id=11&"), std::string::npos);
    answerApply("fail", "余额不足");
    EXPECT_FALSE(P::isHaveCashNewWithPrice(30));
    EXPECT_EQ(P::getUserGoldCoin(), 90000);

    // A verdict that comes while the records show is charged all the same,
    // and the screen shows it on return.
    closeMessageBoxes(cash);
    tapCash();
    push<ExchangeRecord>(ExchangeRecord::createScene());
    answerApply("success");
    EXPECT_FALSE(Exchange::isApplying());
    EXPECT_TRUE(P::isHaveCashNewWithPrice(30));
    EXPECT_EQ(P::getUserGoldCoin(), 87000);
    answer("getExchangeRecord", "{}");
    pop();
    EXPECT_EQ(textOf(cash->getChildByTag(Exchange::kCoinCountTag)), "87000");
    EXPECT_EQ(caption(0), kGrey);
    EXPECT_EQ(box(0), resource(kSelectedUsed));

    // And so is one that comes after the screen was closed.
    testsupport::tap(cash->getChildByTag(Exchange::kBoxTagBase + 1));
    tapCash();
    pop();
    answerApply("success");
    EXPECT_EQ(P::getUserGoldCoin(), 77000);
    EXPECT_FALSE(Exchange::isApplying());
}

TEST_F(ExchangeTest, TheTickerShowsEachTextInTurnSkippingEmptyOnes) {
    open(false);
    EXPECT_EQ(sentTags(), std::vector<std::string>{"getCashNotice"});
    answer("getCashNotice",
           R"({"cashlist":[{"notice_text":"甲提现1元"},{"notice_text":""},{"notice_text":"丙提现5元"}]})");
    engine::Node* notice = cash->getChildByTag(Exchange::kNoticeTag);
    // Each new text is hidden for 0.1 s before it shows; an empty one changes nothing.
    struct Step {
        double at;
        const char* text;
        bool shown;
    };
    const Step steps[] = {{2.9, "", true},           {3.05, "", false},          {3.15, "甲提现1元", true},
                          {6.05, "甲提现1元", true}, {9.05, "甲提现1元", false}, {9.15, "丙提现5元", true},
                          {12.15, "甲提现1元", true}};
    double now = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        testsupport::advance(s.at - now);
        now = s.at;
        EXPECT_EQ(textOf(notice), s.text);
        EXPECT_EQ(notice->isVisible(), s.shown);
    }
    // A later answer replaces the texts and keeps the place.
    cash->dataRequestCompletedForNoticeRecord(NoticeList{{"丁提现1元", "戊提现2元"}});
    testsupport::advance(15.15 - now);
    EXPECT_EQ(textOf(notice), "戊提现2元");
}

TEST_F(ExchangeTest, TheRecordsLinkPushesTheCashOutRecordsAndBackReturnsHere) {
    open();
    testsupport::tap(testsupport::findByTags(cash, {Exchange::kMenuTag, Exchange::kRecordsItemTag}));
    testsupport::frame();
    EXPECT_NE(running<ExchangeRecord>(), nullptr);
    pop();
    EXPECT_EQ(running<Exchange>(), cash);
}

TEST_F(ExchangeTest, PushedFromTheCoinHistoryItHearsItsOwnAnswers) {
    threeTiers();
    bind("小明");
    P::setUserGoldCoin(100000);
    auto* wallet = push<MyWallet>(MyWallet::createScene());
    wallet->toCash();
    testsupport::frame();
    cash = running<Exchange>();
    ASSERT_NE(cash, nullptr);
    // The coin history's own request went out first and holds up the queue, so the notice request
    // cannot be answered until this one is.
    answer("getGoldcoinRecord", "{}");
    // The coin history left after the cash-out screen took the listener at its creation.
    EXPECT_EQ(PubHttpRequestUtil::getInstance()->getDelegate(), cash);
    answer("getCashNotice", R"({"cashlist":[{"notice_text":"甲提现1元"}]})");
    testsupport::advance(3.2);
    EXPECT_EQ(textOf(cash->getChildByTag(Exchange::kNoticeTag)), "甲提现1元");
    testsupport::tap(cash->getChildByTag(Exchange::kBoxTagBase + 1));
    tapCash();
    answerApply("success");
    EXPECT_EQ(messageBoxes(cash), std::vector<std::string>{"提交提现成功，请等待审核"});
    // Back on the coin history: the new balance, the figures of the answer kept.
    pop();
    EXPECT_EQ(textOf(wallet->getChildByTag(MyWallet::kCoinCountTag)), "90000");
}

TEST_F(ExchangeTest, TheWeChatLinkBindsOnlyWhenNotBound) {
    P::setUserInvitationCode("8866");
    open();
    engine::Node* link = testsupport::findByTags(cash, {Exchange::kMenuTag, Exchange::kLinkTag});
    // Reads the label on each call, because the same item changes its text once the player is
    // bound.
    auto linkText = [&] { return dynamic_cast<engine::MenuItemLabel*>(link)->getString(); };
    EXPECT_EQ(linkText(), "立即绑定微信 >");
    EXPECT_EQ(textOf(cash->getChildByTag(Exchange::kNameTag)), "用户8866");
    testsupport::tap(link);
    EXPECT_EQ(host.count("weiXinLogin"), 1u);
    EXPECT_EQ(PubWXLoginAdapter::getInstance()->getDelegate(), cash);
    // Stands in for the login chain, which stores the binding before it reports; the callback
    // takes name and link text from the stored data.
    bind("小明");
    cash->weiXinLoginFinished(true);
    EXPECT_EQ(linkText(), "微信已绑定 >");
    EXPECT_EQ(textOf(cash->getChildByTag(Exchange::kNameTag)), "小明");
    writeHead();
    cash->weiXinUserHeadImageFinished();
    auto* head = dynamic_cast<engine::Sprite*>(
        testsupport::findByTags(cash, {Exchange::kHeadFrameTag, Exchange::kHeadImageTag}));
    EXPECT_NE(pathOf(head), resource("main_head_samll.png"));
    testsupport::tap(link);
    // The second tap still plays the click, as the next check shows, but a bound player is not
    // sent to the host again.
    EXPECT_EQ(host.count("weiXinLogin"), 1u);
    EXPECT_EQ(clicks(), 2u);
    pop();
    EXPECT_EQ(PubWXLoginAdapter::getInstance()->getDelegate(), nullptr);
}

TEST_F(ExchangeTest, SnapshotWithAUsedNewPlayerTierAndANotice) {
    addTier(11, 30, "0.3元", 3000, 1, 1, "新人专享");
    addTier(12, 100, "1元", 10000, 0, 2, "满1元可提");
    addTier(13, 500, "5元", 50000, 0, 3, "满5元可提");
    addTier(14, 1000, "10元", 100000, 0, 4, "满10元可提");
    P::setHaveCashNewWithPrice(30, true);
    bind("小明");
    writeHead();
    P::setUserGoldCoin(12345);
    open(false);
    // Hands the notices straight to the screen in place of an HTTP answer; the advance of 3.2
    // seconds then carries the ticker past its first tick.
    cash->dataRequestCompletedForNoticeRecord(NoticeList{{"用户8866成功提现1元"}});
    testsupport::advance(3.2);
    // The screen preselects tier 1 here because tier 0 is used. The tap brings up the grey
    // selected box that the snapshot is meant to record.
    testsupport::tap(cash->getChildByTag(Exchange::kBoxTagBase + 0));
    EXPECT_EQ(textOf(cash->getChildByTag(Exchange::kMoneyTag)), "1.2345");
    testsupport::snapshot("wallet_cash_out_used_new_player_notice");
}

}  // namespace
