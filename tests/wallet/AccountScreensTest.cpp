#include "app/AppConstants.h"
#include "core/AppCommentUtil.h"
#include "engine/platform/Settings.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/TextField.h"
#include "hub/GameWelcome.h"
#include "support/Snapshot.h"
#include "wallet/AppSetting.h"
#include "wallet/ClearAccountLayer.h"
#include "wallet/UserFeedBack.h"
#include "wallet/WalletScreensEnv.h"

using P = PubUserDefaultUtil;

namespace {

struct RecordingClearListener : ClearAccountLayerDelegate {
    std::vector<std::string> calls;
    void clearAccountLayerOK() override { calls.push_back("ok"); }
    void clearAccountLayerCancel() override { calls.push_back("cancel"); }
};

class AccountScreensTest : public wallettest::WalletScreensTest {
protected:
    // Some tests set values here, such as the rights holder or the support address. Dropping the
    // instance keeps them from reaching the next test, which may count on the defaults.
    void TearDown() override {
        engine::Settings::destroyInstance();
        WalletScreensTest::TearDown();
    }
    AppSetting* openSettings() {
        settings = push<AppSetting>(AppSetting::createScene());
        return settings;
    }
    engine::TableViewCell* row(int i) { return settings->getTableView()->cellAtIndex(i); }
    // Row 4 is the cancellation row. The result is null if the tap opened no popup.
    ClearAccountLayer* openCancellation() {
        openSettings();
        testsupport::tap(row(4));
        return dynamic_cast<ClearAccountLayer*>(settings->getChildByTag(AppSetting::kClearAccountTag));
    }
    static void tapItem(ClearAccountLayer* popup, int tag) {
        testsupport::tap(testsupport::findByTags(popup, {ClearAccountLayer::kMenuTag, tag}));
    }
    UserFeedBack* openFeedback() {
        feedback = push<UserFeedBack>(UserFeedBack::createScene());
        return feedback;
    }
    // Sets the whole text at once, so nothing of an earlier case is left in the field.
    void submit(const std::string& text) {
        feedback->getField()->setString(text);
        testsupport::tap(feedback->getChildByTag(UserFeedBack::kSubmitTag));
    }

    // Bare pointers that own nothing: they are good only while their scene is on the stack or the
    // node is retained.
    AppSetting* settings = nullptr;
    UserFeedBack* feedback = nullptr;
};

TEST_F(AccountScreensTest, SevenRowsWithTheirTextsPlacesAndTaps) {
    engine::Settings::getInstance()->set("rights_holder", "某某网络科技有限公司");
    openSettings();
    engine::TableView* table = settings->getTableView();
    ASSERT_EQ(table->getNumberOfCells(), 7);
    // The seven rows share the visible height equally, so all of them can be seen and tapped
    // without scrolling.
    const float rw = table->getViewSize().width, rh = table->getViewSize().height / 7;
    struct Row {
        const char* left;
        std::string right;
        float rightX;
    };
    const Row rows[] = {{"评论我们", ">", 0.9f},
                        {"反馈投诉", ">", 0.9f},
                        {"用户协议", ">", 0.9f},
                        {"隐私政策", ">", 0.9f},
                        {"注销帐号", ">", 0.9f},
                        {"当前版本", "V 1.0.0", 0.78f},
                        {"版权所有", "某某网络科技有限公司", 0.39f}};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        engine::TableViewCell* cell = row(i);
        ASSERT_NE(cell, nullptr);
        // Rows count from the top while y grows from the bottom. In a view 700 high, row 0 lies at
        // 600 and row 6 at 0.
        EXPECT_NEAR(cell->getPositionY(), (6 - i) * rh, 0.01f);
        engine::Node* left = cell->getChildByTag(AppSetting::kLeftTag);
        engine::Node* right = cell->getChildByTag(AppSetting::kRightTag);
        EXPECT_EQ(textOf(left), rows[i].left);
        EXPECT_EQ(textOf(right), rows[i].right);
        EXPECT_FLOAT_EQ(left->getPositionX(), 0.05f * rw);
        EXPECT_FLOAT_EQ(right->getPositionX(), rows[i].rightX * rw);
        EXPECT_FLOAT_EQ(right->getPositionY(), 0.35f * rh);
        // The text is held by its lower left corner and grows to the right, so the longer texts
        // have to start further left than the arrows.
        EXPECT_EQ(right->getAnchorPoint(), engine::Vec2(0, 0));
    }
    testsupport::snapshot("wallet_settings");

    // The two rows that only tell: no sound, nothing opens.
    testsupport::tap(row(5));
    testsupport::tap(row(6));
    EXPECT_TRUE(playedEffects().empty());
    testsupport::tap(row(0));
    testsupport::tap(row(2));
    testsupport::tap(row(3));
    EXPECT_EQ(openedUrls, (std::vector<std::string>{RATE_US_URL, AGREEMENT_URL, PRIVACY_URL}));
    testsupport::tap(row(1));
    testsupport::frame();
    EXPECT_NE(running<UserFeedBack>(), nullptr);
    pop();
    // The four rows that open something gave one click each; the two silent rows and the pop added
    // none.
    EXPECT_EQ(clicks(), 4u);

    // Back to whoever pushed it.
    testsupport::tap(backItem(settings));
    testsupport::frame();
    // The fixture's own screen is under the settings and comes back unchanged.
    EXPECT_EQ(runningScene()->getChildren().at(0), screen);
}

TEST_F(AccountScreensTest, TheRightsHolderIsTheTitleUnlessTheBuildNamesOne) {
    // No rights holder is set in this test, so row 6 shows its fallback text.
    openSettings();
    EXPECT_EQ(textOf(row(6)->getChildByTag(AppSetting::kRightTag)), "智趣方舟");
}

TEST_F(AccountScreensTest, TheCancellationRowOpensAFreshPopupEachTime) {
    openSettings();
    testsupport::tap(row(4));
    auto* first = dynamic_cast<ClearAccountLayer*>(settings->getChildByTag(AppSetting::kClearAccountTag));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getLocalZOrder(), 4);
    // The settings screen listens to the popup it opened.
    EXPECT_EQ(first->getDelegate(), settings);
    EXPECT_EQ(
        textOf(first->getNoticeLabel()),
        "1、请您注意注销帐户一经操作，将不可恢复；\n\n2、注销成功后，你的个人资料、历史消息等无法找回；\n\n"
        "3、注销成功后，你帐号中的数据和消息都将依据《隐私政策》删除或匿名化处理，即您使用相同的手机再次使用"
        "本产品，"
        "仍无法查询和找回相关记录。");
    testsupport::snapshot("wallet_cancellation_popup");
    // The popup takes every touch: the rows beneath stay still.
    testsupport::tap(row(0));
    EXPECT_TRUE(openedUrls.empty());
    tapItem(first, ClearAccountLayer::kRefuseTag);
    // The popup is removed within the tap itself.
    EXPECT_EQ(settings->getChildByTag(AppSetting::kClearAccountTag), nullptr);
    testsupport::tap(row(4));
    auto* second = settings->getChildByTag(AppSetting::kClearAccountTag);
    // The first popup may be freed by now, so its pointer is not used again.
    ASSERT_NE(second, nullptr);
    // Opening and refusing, even repeatedly, sends nothing to the backend.
    EXPECT_TRUE(sentTags().empty());
}

TEST_F(AccountScreensTest, SuccessWipesTheAccountAndTheQuizLevelsOfActiveLeaves) {
    std::string error;
    // Builds a small tree: top has children, leafA and leafB are leaves with status 1, and
    // sleeping is a leaf with status 0. Only leaves with status 1 should lose their quiz level.
    ASSERT_TRUE(testsupport::execOnDb(
        dbPath(),
        "insert into qoz_subject_categories (id, parent_category, category, categoryname, ishavechild, "
        "status, "
        "sortby) values (3, '', 'top', '顶', 1, 1, 1), (4, 'top', 'leafA', '甲', 0, 1, 2), "
        "(5, 'top', 'leafB', '乙', 0, 1, 3), (6, 'top', 'sleeping', '丙', 0, 0, 4), (7, 'top', '', '空', 0, "
        "1, 5);",
        &error))
        << error;
    // leafB gets no level on purpose; see the key check further down.
    const std::pair<const char*, int> levels[] = {{"top", 4}, {"leafA", 5}, {"sleeping", 3}};
    for (auto [category, level] : levels) P::setUserLevelId(category, level);
    // The values set here differ from what the wipe should leave behind, so a field that was
    // forgotten shows up.
    P::setUserGoldCoin(5000);
    P::setUserID(42);
    P::setUserJLLevelID(30);
    P::setUserCaiLevelID(20);
    P::setUserJLIsAllpass(1);
    P::setUserCaiIsAllpass(1);
    bind("小明");
    P::setUserWxOpenid("o-1");
    P::setUserWxUnionid("u-1");
    P::setUserWxAvatarurl("http://h/1.png");
    P::setUserInvitationCode("8866");
    P::setHaveAgreeSecret(true);
    P::setLastSigninDate("20260101");

    ClearAccountLayer* popup = openCancellation();
    RecordingClearListener listener;
    // The recorder takes the settings screen's place as listener, so the calls can be counted.
    popup->setDelegate(&listener);
    tapItem(popup, ClearAccountLayer::kOkTag);
    // A second tap while the first request is open is ignored: one call to the listener, one
    // request.
    tapItem(popup, ClearAccountLayer::kOkTag);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"ok"});
    EXPECT_EQ(sent("cancelAccount"), 1u);
    // The popup receives the backend's answer itself while it waits.
    EXPECT_EQ(PubHttpRequestUtil::getInstance()->getDelegate(), popup);
    answer("cancelAccount", R"({"code":"success","errMsg":""})");
    EXPECT_EQ(PubToastUtil::recentTexts(), std::vector<std::string>{"账号注销成功!"});

    EXPECT_EQ(P::getUserGoldCoin(), 0);
    EXPECT_EQ(P::getUserID(), 0);
    // Levels start at 1, so a reset puts them there and not at 0 like the coins.
    EXPECT_EQ(P::getUserJLLevelID(), 1);
    EXPECT_EQ(P::getUserCaiLevelID(), 1);
    EXPECT_EQ(P::getUserJLIsAllpass(), 0);
    EXPECT_EQ(P::getUserCaiIsAllpass(), 0);
    for (const std::string& v :
         {P::getUserWxOpenid(), P::getUserWxUnionid(), P::getUserWxAvatarurl(), P::getUserWxNickName()})
        EXPECT_EQ(v, "");
    // leafA falls from 5 to the starting level.
    EXPECT_EQ(P::getUserLevelId("leafA"), 1);
    // The wipe must not create an entry for a category that never had one.
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("userLevelID_leafB"));
    // top keeps its level because it has children, sleeping because its status is 0.
    EXPECT_EQ(P::getUserLevelId("top"), 4);
    EXPECT_EQ(P::getUserLevelId("sleeping"), 3);
    // What stays.
    EXPECT_TRUE(P::getUserWxIsLogin());
    EXPECT_EQ(P::getUserInvitationCode(), "8866");
    EXPECT_TRUE(P::isHaveAgreeSecret());
    EXPECT_EQ(P::getLastSigninDate(), "20260101");

    // Nothing more after the success: no second request, no way back to the wiped settings.
    tapItem(popup, ClearAccountLayer::kOkTag);
    tapItem(popup, ClearAccountLayer::kRefuseTag);
    EXPECT_EQ(sent("cancelAccount"), 1u);
    // Even the refuse button is dead now, so the popup keeps covering the settings until the scene
    // changes.
    EXPECT_EQ(settings->getChildByTag(AppSetting::kClearAccountTag), popup);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"ok"});
    // The change of scene comes about three seconds after the success: not yet at 2.9, done at
    // 3.1.
    testsupport::advance(2.9);
    EXPECT_EQ(running<AppSetting>(), settings);
    testsupport::advance(0.2);
    // A welcome screen standing alone: the settings and the screen beneath are gone.
    EXPECT_NE(running<GameWelcome>(), nullptr);
    // The settings and popup pointers must not be used from here on, since their scene has left
    // the stack.
    EXPECT_EQ(engine::Director::getInstance()->getSceneStackSize(), 1u);
    // The consent given earlier survived the wipe, so the welcome screen does not ask for it
    // again.
    EXPECT_EQ(running<GameWelcome>()->getChildByTag(GameWelcome::kAgreementTag), nullptr);
}

TEST_F(AccountScreensTest, RefusedOrUnansweredCancellationsResetNothing) {
    struct Case {
        std::string body;
        const char* toast;
    };
    const Case cases[] = {
        {R"({"code":"fail","errMsg":""})", "账号注销失败"},
        {R"({"code":"fail","errMsg":"用户不存在"})", "账号注销失败：用户不存在"},
        {R"({"code":"later"})", "服务器繁忙，请稍后再试"},
        {"", "服务器繁忙，请稍后再试"},  // transfer lost
    };
    P::setUserGoldCoin(5000);
    ClearAccountLayer* popup = openCancellation();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        PubToastUtil::clearRecent();
        const size_t arrived = http->arrived();
        tapItem(popup, ClearAccountLayer::kOkTag);
        ASSERT_TRUE(popup->isWaiting());
        if (c.body.empty())
            failLatest(arrived + 1);
        else
            answer("cancelAccount", c.body);
        EXPECT_EQ(PubToastUtil::recentTexts(), std::vector<std::string>{c.toast});
        EXPECT_FALSE(popup->isWaiting());
        EXPECT_EQ(P::getUserGoldCoin(), 5000);
        EXPECT_EQ(settings->getChildByTag(AppSetting::kClearAccountTag), popup);
    }
}

// The backend closes the account whether the popup still shows or not.
TEST_F(AccountScreensTest, ACancellationRefusedWhileOnItsWayIsStillApplied) {
    P::setUserGoldCoin(5000);
    P::setUserID(42);
    bind("小明");
    ClearAccountLayer* popup = openCancellation();
    tapItem(popup, ClearAccountLayer::kOkTag);
    tapItem(popup, ClearAccountLayer::kRefuseTag);
    EXPECT_EQ(settings->getChildByTag(AppSetting::kClearAccountTag), nullptr);
    EXPECT_EQ(PubHttpRequestUtil::getInstance()->getDelegate(), nullptr);
    answer("cancelAccount", R"({"code":"success"})");
    EXPECT_EQ(PubToastUtil::recentTexts(), std::vector<std::string>{"账号注销成功!"});
    EXPECT_EQ(P::getUserGoldCoin(), 0);
    EXPECT_EQ(P::getUserID(), 0);
    EXPECT_EQ(P::getUserWxNickName(), "");
    testsupport::advance(2.9);
    EXPECT_EQ(running<AppSetting>(), settings);
    testsupport::advance(0.2);
    EXPECT_NE(running<GameWelcome>(), nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getSceneStackSize(), 1u);
}

TEST_F(AccountScreensTest, FeedbackCountsCharactersAndSendsOneAtATime) {
    openFeedback();
    EXPECT_NE(textOf(feedback->getChildByTag(UserFeedBack::kNotesTag)).find("客服邮箱（kefu@example.com）"),
              std::string::npos);
    struct Case {
        const char* text;
        const char* message;  // "" when it goes out
    };
    // The limit counts characters, not bytes. Nine Chinese characters take 27 bytes in UTF-8 and
    // are still too short, just like nine letters; ten are enough.
    const Case cases[] = {
        {"", "请反馈内容！"},
        {"一二三四五六七八九", "反馈内容不少于10个字！"},
        {"abcdefghi", "反馈内容不少于10个字！"},
        {"一二三四五六七八九十", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Leaves only this round's box to be compared.
        closeMessageBoxes(feedback);
        submit(c.text);
        if (*c.message) {
            EXPECT_EQ(messageBoxes(feedback), std::vector<std::string>{c.message});
            EXPECT_EQ(sent("saveUserFeedBack"), 0u);
        }
    }
    // The three rejected texts sent nothing, so the single request belongs to the last case.
    EXPECT_EQ(sent("saveUserFeedBack"), 1u);
    const auto requests = http->requests();
    // The form has no title to send, but the field is still in the body with an empty value.
    EXPECT_NE(requests.back().body.find("&title=&"), std::string::npos) << requests.back().body;
    EXPECT_NE(requests.back().body.find(AppCommentUtil::UrlEncode("一二三四五六七八九十")),
              std::string::npos);
    EXPECT_TRUE(feedback->isSending());
    testsupport::snapshot("wallet_feedback_typed");
    // Further taps while it is on its way send nothing.
    submit("一二三四五六七八九十");
    submit("一二三四五六七八九十");
    answer("saveUserFeedBack", R"({"code":"success"})");
    EXPECT_EQ(messageBoxes(feedback), std::vector<std::string>{"提交成功"});
    // Nothing was queued behind the first either.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // The pause is real time, not advanced time: a second request waiting behind the first gets a
    // chance to show up before the count is read.
    EXPECT_EQ(sent("saveUserFeedBack"), 1u);
    // The text stays in the field after a success.
    EXPECT_EQ(feedback->getField()->getString(), "一二三四五六七八九十");
}

TEST_F(AccountScreensTest, FeedbackVerdictsAndALateOne) {
    engine::Settings::getInstance()->set("support_email", "help@zqfz.cn");
    openFeedback();
    EXPECT_NE(textOf(feedback->getChildByTag(UserFeedBack::kNotesTag)).find("（help@zqfz.cn）"),
              std::string::npos);
    struct Case {
        std::string body;
        const char* message;
    };
    // Unlike the cancellation popup, the form shows the backend's message alone, without a text in
    // front of it.
    const Case cases[] = {
        {R"({"code":"fail","errMsg":""})", "提交失败"},
        {R"({"code":"fail","errMsg":"内容过长"})", "内容过长"},
        {R"({"code":"odd"})", "服务器繁忙，请稍后再试"},
        {"", "服务器繁忙，请稍后再试"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        closeMessageBoxes(feedback);
        const size_t arrived = http->arrived();
        // The same text goes out in every round, which works only if each verdict, good or bad,
        // ends the sending state.
        submit("这是一条足够长的反馈内容");
        if (c.body.empty())
            failLatest(arrived + 1);
        else
            answer("saveUserFeedBack", c.body);
        EXPECT_EQ(messageBoxes(feedback), std::vector<std::string>{c.message});
    }
    // Clears the last round's box, so that the empty list at the end means no new one appeared.
    closeMessageBoxes(feedback);
    submit("这是一条足够长的反馈内容");
    // Keeps the form alive past the pop, so that it can still be asked for message boxes after the
    // late answer.
    feedback->retain();
    pop();
    // Leaving the form gives up the slot even with a request still open.
    EXPECT_EQ(PubHttpRequestUtil::getInstance()->getDelegate(), nullptr);
    answer("saveUserFeedBack", R"({"code":"success"})");
    EXPECT_TRUE(messageBoxes(feedback).empty());
    // Pairs with the retain above; without it the form would leak.
    feedback->release();
}

}  // namespace

TEST_F(AccountScreensTest, ATouchOnTheFeedbackPanelOpensTheKeyboard) {
    openFeedback();
    engine::TextField* field = feedback->getField();
    const engine::Node* panel = feedback->getChildByTag(UserFeedBack::kPanelTag);
    ASSERT_NE(panel, nullptr);
    const engine::Rect box = panel->getBoundingBox();
    // Near the panel's corner, outside the field's own area.
    testsupport::tap(box.getMinX() + 2, box.getMaxY() - 2);
    EXPECT_TRUE(field->isAttachedWithIME());
    field->detachWithIME();
    testsupport::tap(box.getMidX(), box.getMaxY() + 40);
    EXPECT_FALSE(field->isAttachedWithIME());
}
