/*
 * Types codes into the invitation screen, submits them and plays the server's part, checking the
 * request, the message box, the coin balance and the keyboard. Each test calls open() first, which
 * fills entry for the other helpers. A code that passes the check makes the screen the shared
 * request listener and blocks further submits until an answer or a lost transfer ends the request,
 * so most rounds settle one before the next. Messages are child layers of the screen and are
 * removed between rounds.
 */
#include "engine/ui/TextField.h"
#include "support/Snapshot.h"
#include "wallet/InputInvitation.h"
#include "wallet/WalletTestEnv.h"

namespace {

class InputInvitationTest : public wallettest::WalletTest {
protected:
    // The code entry pushed over a plain screen, as the wallet hub pushes it.
    InputInvitation* open() {
        showScreen();
        engine::Scene* scene = InputInvitation::createScene();
        engine::Director::getInstance()->pushScene(scene);
        testsupport::frame();
        entry = dynamic_cast<InputInvitation*>(scene->getChildren().at(0));
        return entry;
    }
    void type(const std::string& text) { entry->getField()->setString(text); }
    void submit() { testsupport::tap(entry->getChildByTag(InputInvitation::kSubmitTag)); }
    std::vector<std::string> boxes() { return messageBoxes(entry); }

    InputInvitation* entry = nullptr;
};

// Holds no amount: the 2000 coins in the message and the balance are the app's own figure.
const char* const kSuccess = R"({"code":"success","errMsg":""})";

TEST_F(InputInvitationTest, ChecksTheCodeBeforeSendingItAsTyped) {
    struct Case {
        std::string typed;
        std::string box;  // empty: none
        std::string fieldAfter;
        bool sent;
    };
    // The check is for a number, not for digits only: 12.5 and 1e3 are sent unchanged, while 12ab
    // is refused and the field is emptied.
    const Case cases[] = {
        {"", "请输入邀请码！", "", false}, {"12ab", "请输入有效的邀请码！", "", false},
        {"123456", "", "123456", true},    {"12.5", "", "12.5", true},
        {"1e3", "", "1e3", true},
    };
    open();
    size_t requests = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("typed [" + c.typed + "]");
        // Loops over a copy, because removing a box changes the list of children.
        for (engine::Node* box : std::vector<engine::Node*>(entry->getChildren()))
            if (dynamic_cast<PubPopWinLayer*>(box)) box->removeFromParent();
        type(c.typed);
        entry->getField()->attachWithIME();
        submit();
        EXPECT_EQ(boxes(), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
        EXPECT_EQ(entry->getField()->getString(), c.fieldAfter);
        EXPECT_EQ(playedEffects().back(), "sound/onclick.mp3");
        if (c.sent) {
            ASSERT_TRUE(http->waitForRequests(++requests));
            const auto request = http->requests().back();
            EXPECT_EQ(request.tag, "saveInvitation");
            EXPECT_TRUE(request.isPost());
            // The closing & makes sure the value ends there and nothing was added to the typed
            // code.
            EXPECT_NE(request.body.find("&invitation_code=" + c.typed + "&"), std::string::npos)
                << request.body;
            EXPECT_FALSE(entry->getField()->isAttachedWithIME());
            EXPECT_EQ(PubHttpRequestUtil::getInstance()->getDelegate(), entry);
            // Ends the request; otherwise the screen would still be submitting and ignore the next
            // case.
            answer("saveInvitation", R"({"code":"fail","errMsg":"x"})");
        } else {
            EXPECT_EQ(sent("saveInvitation"), requests);
        }
    }
}

TEST_F(InputInvitationTest, TellsTheVerdictAndPaysForEachAcceptedCode) {
    struct Case {
        std::string answer;  // empty: the transfer is lost
        std::string box;
        int coins;
    };
    // The code word decides first: fail shows errMsg, or a general text if that is empty or
    // missing; an unknown word, an unreadable body and a lost transfer all read as busy. Balances
    // run on from 500: 2500, then 4500 as the second success pays again, then unchanged.
    const Case cases[] = {
        {kSuccess, "提交邀请码成功，获得2000金币", 2500},
        {kSuccess, "提交邀请码成功，获得2000金币", 4500},
        {R"({"code":"fail","errMsg":"邀请码不存在"})", "邀请码不存在", 4500},
        {R"({"code":"fail","errMsg":""})", "提交失败", 4500},
        {R"({"code":"fail"})", "提交失败", 4500},
        {R"({"code":"busy"})", "服务器繁忙，请稍后再试", 4500},
        {"<html>502</html>", "服务器繁忙，请稍后再试", 4500},
        {"", "服务器繁忙，请稍后再试", 4500},
    };
    PubUserDefaultUtil::setUserGoldCoin(500);
    open();
    type("123456");
    size_t requests = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        submit();
        ++requests;
        if (c.answer.empty())
            failLatest(requests);
        else
            answer("saveInvitation", c.answer);
        ASSERT_FALSE(boxes().empty());
        EXPECT_EQ(boxes().back(), c.box);
        EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), c.coins);
        // The code stays in the field, so the next round can submit without typing.
        EXPECT_EQ(entry->getField()->getString(), "123456");
        EXPECT_FALSE(entry->isSubmitting());
        entry->getChildren().back()->removeFromParent();
    }
    EXPECT_EQ(sent("saveInvitation"), requests);
    // No coin event: the backend credits the code itself.
    EXPECT_EQ(sent("saveGoldCoin"), 0u);
}

TEST_F(InputInvitationTest, SendsOneCodeAtATime) {
    open();
    type("123456");
    submit();
    ASSERT_TRUE(http->waitForRequests(1));
    // Taken after the first submit, so that the ignored taps must add no sound as well as no
    // request.
    const size_t sounds = playedEffects().size();
    submit();
    submit();
    EXPECT_EQ(sent("saveInvitation"), 1u);
    EXPECT_EQ(playedEffects().size(), sounds);
    EXPECT_TRUE(boxes().empty());

    answer("saveInvitation", kSuccess);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"提交邀请码成功，获得2000金币"}));
    entry->getChildren().back()->removeFromParent();
    submit();
    EXPECT_EQ(sent("saveInvitation"), 2u);
}

TEST_F(InputInvitationTest, GoingBackBeforeTheVerdictDropsItAndPaysNothing) {
    PubUserDefaultUtil::setUserGoldCoin(100);
    open();
    type("123456");
    submit();
    ASSERT_TRUE(http->waitForRequests(1));
    // Popping the scene would free the screen, and boxes() still reads it after the answer; the
    // release() below pairs with this.
    entry->retain();
    testsupport::tap(backItem(entry));
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getChildren().at(0), screen);
    EXPECT_EQ(PubHttpRequestUtil::getInstance()->getDelegate(), nullptr);
    answer("saveInvitation", kSuccess);
    EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), 100);
    EXPECT_TRUE(boxes().empty());
    entry->release();
}

TEST_F(InputInvitationTest, LeavingKeepsAListenerThatIsNoLongerItsOwn) {
    open();
    type("123456");
    submit();
    struct Other : PubHttpRequestUtilDelegate {
    } other;
    // Takes over while the request is still open. Leaving may clear the listener only if it is
    // still this screen.
    PubHttpRequestUtil::getInstance()->setDelegate(&other);
    engine::Director::getInstance()->popScene();
    testsupport::frame();
    EXPECT_EQ(PubHttpRequestUtil::getInstance()->getDelegate(), &other);
    PubHttpRequestUtil::getInstance()->setDelegate(nullptr);
}

TEST_F(InputInvitationTest, ATouchOnTheFieldBackgroundOpensTheKeyboard) {
    open();
    engine::TextField* field = entry->getField();
    const engine::Node* bg = entry->getChildByTag(InputInvitation::kFieldBackgroundTag);
    ASSERT_NE(bg, nullptr);
    const engine::Rect box = bg->getBoundingBox();
    // Near the right edge rather than the middle, where the field is centred, so the full width of
    // the background must count.
    testsupport::tap(box.getMaxX() - 2, box.getMidY());
    EXPECT_TRUE(field->isAttachedWithIME());
    // Starts the outside tap from a closed keyboard, so the check proves that such a tap does not
    // open it.
    field->detachWithIME();
    testsupport::tap(box.getMidX(), box.getMinY() - 40);
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_TRUE(playedEffects().empty());
}

TEST_F(InputInvitationTest, LayoutFollowsTheFieldAndTheSubmitButton) {
    open();
    const float W = visible().width, H = visible().height;
    const engine::Node* bg = entry->getChildByTag(InputInvitation::kFieldBackgroundTag);
    const engine::Node* field = entry->getField();
    const engine::Node* submitButton = entry->getChildByTag(InputInvitation::kSubmitTag);
    ASSERT_TRUE(bg && field && submitButton);
    EXPECT_EQ(bg->getPosition(), engine::Vec2(W / 2, 0.82f * H));
    EXPECT_EQ(field->getPosition(), bg->getPosition());
    EXPECT_EQ(field->getLocalZOrder(), 2);
    // With centred anchors this leaves half a button's height between the two: for a background 80
    // high and a button 60 high the centres are 100 apart and the gap is 30.
    EXPECT_FLOAT_EQ(submitButton->getPositionY(), bg->getPositionY() - bg->getContentSize().height / 2 -
                                                      submitButton->getContentSize().height);
    EXPECT_EQ(entry->getField()->getPlaceHolder(), "输入邀请码（向您的邀请人索要）");
    testsupport::snapshot("wallet_input_invitation_empty");
    type("20261227");
    testsupport::snapshot("wallet_input_invitation_typed");
}

}  // namespace
