/*
 * Drives the wallet hub as a player would: the fixture pushes the screen, taps its nodes by tag,
 * and reads back labels, sprites, the running screen and the recorded host calls. Stored user data
 * is the shared state: a test writes it first, and the hub picks it up when it enters, when a
 * screen above it pops, or when a login callback reaches it. The tests play the login chain
 * themselves by storing the binding and then calling the hub. While waiting for a login the hub is
 * the adapter's listener, and on leaving it gives up that place unless another screen has taken
 * it.
 */
#include "modes/common/ModeNavigation.h"
#include "support/Snapshot.h"
#include "ui/common/PopupParts.h"
#include "wallet/AppSetting.h"
#include "wallet/Exchange.h"
#include "wallet/ExchangeHome.h"
#include "wallet/IncomeHome.h"
#include "wallet/InputInvitation.h"
#include "wallet/MyWallet.h"
#include "wallet/WalletScreensEnv.h"
#include "wallet/WxShareLayer.h"

using P = PubUserDefaultUtil;

namespace {

class ExchangeHomeTest : public wallettest::WalletScreensTest {
protected:
    ExchangeHome* open() {
        home = push<ExchangeHome>(ExchangeHome::createScene());
        return home;
    }
    // Looked up afresh on each call, because a logout or a finished head download may have put
    // another sprite under the frame, and a kept pointer would then be stale.
    engine::Sprite* head() const {
        return dynamic_cast<engine::Sprite*>(
            testsupport::findByTags(home, {ExchangeHome::kHeadFrameTag, ExchangeHome::kHeadImageTag}));
    }
    // False for a missing node as well as for a hidden one, so a test that cares whether a button
    // was made at all has to compare with nullptr too.
    bool shown(int tag) const {
        engine::Node* n = home->getChildByTag(tag);
        return n && n->isVisible();
    }
    void tapItem(int tag) { testsupport::tap(testsupport::findByTags(home, {ExchangeHome::kMenuTag, tag})); }

    ExchangeHome* home = nullptr;
};

// Bound means the login flag and a nickname together. The head file has no say in it: a bound
// player without a decodable file gets the stock head, and an unbound player gets the stock head
// even with a good file on disk.
TEST_F(ExchangeHomeTest, BoundOrNotDecidesHeadNameButtonAndTheInvitationEntry) {
    struct Case {
        const char* what;
        bool flag;
        const char* nickname;
        const char* headFile;  // "" none, "picture", "junk"
        bool bound;
        bool roundHead;
    };
    const Case cases[] = {
        {"not logged in", false, "小明", "picture", false, false},
        {"flag without nickname", true, "", "picture", false, false},
        {"bound, head not downloaded yet", true, "小明", "", true, false},
        {"bound, head that does not decode", true, "小明", "junk", true, false},
        {"bound with head", true, "小明", "picture", true, true},
    };
    P::setUserInvitationCode("8866");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P::setUserWxLogin(c.flag);
        P::setUserWxNickName(c.nickname);
        // The cases share one directory, so the picture written by an earlier case has to go;
        // otherwise the case without a head file would find one.
        engine::FileUtils::getInstance()->removeFile(dir.path() + "user_head_image.jpg");
        if (std::string(c.headFile) == "picture") writeHead();
        if (std::string(c.headFile) == "junk")
            engine::FileUtils::getInstance()->writeStringToFile("not a picture",
                                                                dir.path() + "user_head_image.jpg");
        open();
        ASSERT_NE(head(), nullptr);
        if (c.roundHead) {
            EXPECT_NE(pathOf(head()), resource("main_head.png"));
            // The picture is brought to the size of its background, whatever size the stored file
            // has.
            EXPECT_EQ(head()->getContentSize(), popup::imageSize("main_head_bg.png"));
        } else {
            EXPECT_EQ(pathOf(head()), resource("main_head.png"));
        }
        // Without a binding the name is made from the invitation code stored above, 8866 giving
        // 用户8866, even where a nickname is stored.
        EXPECT_EQ(textOf(home->getChildByTag(ExchangeHome::kNameTag)), c.bound ? "小明" : "用户8866");
        EXPECT_EQ(shown(ExchangeHome::kLoginTag), !c.bound);
        EXPECT_EQ(shown(ExchangeHome::kLogoutTag), c.bound);
        // The button for the other state does not exist yet after opening; it is made when that
        // state is first reached, as the logout test below shows.
        EXPECT_EQ(home->getChildByTag(c.bound ? ExchangeHome::kLoginTag : ExchangeHome::kLogoutTag), nullptr);

        tapItem(ExchangeHome::kInputCodeItemTag);
        testsupport::frame();
        if (c.bound) {
            EXPECT_NE(running<InputInvitation>(), nullptr);
            // Takes the invitation screen off, so that the pop ending the loop body removes the
            // hub.
            pop();
        } else {
            EXPECT_EQ(messageBoxes(home), std::vector<std::string>{"微信未绑定，请先绑定微信！"});
        }
        if (c.roundHead) testsupport::snapshot("wallet_hub_bound");
        if (!c.flag) testsupport::snapshot("wallet_hub_unbound");
        pop();
    }
}

TEST_F(ExchangeHomeTest, LogoutAndLoginOnOneVisitMakeEachButtonOnce) {
    bind("小明");
    P::setUserWxOpenid("o-1");
    P::setUserInvitationCode("8866");
    open();
    engine::Node* name = home->getChildByTag(ExchangeHome::kNameTag);
    const engine::Vec2 namePlace = name->getPosition();
    engine::Node* logout = home->getChildByTag(ExchangeHome::kLogoutTag);

    testsupport::tap(logout);
    // Only the flag goes: the identity stays stored for the next login.
    EXPECT_FALSE(P::getUserWxIsLogin());
    EXPECT_EQ(P::getUserWxNickName(), "小明");
    EXPECT_EQ(P::getUserWxOpenid(), "o-1");
    EXPECT_EQ(textOf(name), "用户8866");
    EXPECT_EQ(pathOf(head()), resource("main_head.png"));
    engine::Node* login = home->getChildByTag(ExchangeHome::kLoginTag);
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isVisible());
    EXPECT_FALSE(logout->isVisible());

    testsupport::tap(login);
    // The tap asks the host for a login and registers the hub as listener. Nothing is bound until
    // the steps below store the result and report it.
    EXPECT_EQ(host.count("weiXinLogin"), 1u);
    EXPECT_EQ(PubWXLoginAdapter::getInstance()->getDelegate(), home);
    // The login chain stores the binding, then reports; the head comes after.
    writeHead();
    // The nickname survived the logout, so the flag alone makes the player bound again by the time
    // the callback reads the stored data.
    P::setUserWxLogin(true);
    home->weiXinLoginFinished(true);
    EXPECT_EQ(textOf(name), "小明");
    EXPECT_EQ(home->getChildByTag(ExchangeHome::kNameTag), name);
    EXPECT_EQ(name->getPosition(), namePlace);
    EXPECT_EQ(home->getChildByTag(ExchangeHome::kLogoutTag), logout);
    EXPECT_EQ(home->getChildByTag(ExchangeHome::kLoginTag), login);
    EXPECT_TRUE(logout->isVisible());
    EXPECT_FALSE(login->isVisible());
    home->weiXinUserHeadImageFinished();
    EXPECT_NE(pathOf(head()), resource("main_head.png"));
    // The head has been changed several times on this visit. One child with the tag means the old
    // sprite was replaced, not covered by a new one.
    size_t heads = 0;
    for (engine::Node* child : home->getChildByTag(ExchangeHome::kHeadFrameTag)->getChildren())
        heads += child->getTag() == ExchangeHome::kHeadImageTag;
    EXPECT_EQ(heads, 1u);
    // A failed login changes nothing.
    home->weiXinLoginFinished(false);
    EXPECT_TRUE(logout->isVisible());
    // One sound for the logout tap and one for the login tap; the three callbacks called directly
    // add none.
    EXPECT_EQ(playedEffects().size(), 2u);
}

TEST_F(ExchangeHomeTest, LeavingClearsTheLoginListenerOnlyWhileItIsTheHubs) {
    open();
    testsupport::tap(home->getChildByTag(ExchangeHome::kLoginTag));
    ASSERT_EQ(PubWXLoginAdapter::getInstance()->getDelegate(), home);
    // The screen about to cover the hub starts a login of its own before the hub has
    // left: the hub leaving must not clear it.
    engine::Scene* over = Exchange::createScene();
    auto* cash = dynamic_cast<Exchange*>(over->getChildren().at(0));
    // Comes before the push so that the listener is already the cash-out screen when the hub
    // exits. A hub that cleared the listener without checking whose it is would cost this login
    // its result.
    cash->toBindWx();
    push<Exchange>(over);
    EXPECT_EQ(PubWXLoginAdapter::getInstance()->getDelegate(), cash);
    pop();
    EXPECT_EQ(PubWXLoginAdapter::getInstance()->getDelegate(), nullptr);

    // This time the covering screen starts no login, so the listener is still the hub when it
    // leaves and has to be cleared.
    testsupport::tap(home->getChildByTag(ExchangeHome::kLoginTag));
    push<MyWallet>(MyWallet::createScene());
    EXPECT_EQ(PubWXLoginAdapter::getInstance()->getDelegate(), nullptr);
}

TEST_F(ExchangeHomeTest, EveryEntryShowsTheStoredCoinsAndTheirWorth) {
    struct Case {
        int coins;
        const char* money;
    };
    // 10000 coins are worth 1 yuan, and trailing zeros are dropped: 5000 gives 0.5. Six
    // significant digits are kept, so 123456789 coins, worth 12345.6789, read 12345.7.
    const Case cases[] = {{0, "0"}, {1, "0.0001"}, {5000, "0.5"}, {12345, "1.2345"}, {123456789, "12345.7"}};
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        // Changed by a screen pushed over the hub, seen when it pops.
        push<MyWallet>(MyWallet::createScene());
        P::setUserGoldCoin(c.coins);
        pop();
        EXPECT_EQ(textOf(home->getChildByTag(ExchangeHome::kCoinCountTag)), std::to_string(c.coins));
        EXPECT_EQ(textOf(home->getChildByTag(ExchangeHome::kMoneyTag)), c.money);
    }
}

TEST_F(ExchangeHomeTest, DoorsPushTheirScreensAndTheIncomeDoorFollowsCashMode) {
    P::setUserInvitationCode("");
    open();
    testsupport::tap(home->getChildByTag(ExchangeHome::kCopyTag));
    ASSERT_EQ(host.count("copyToClipboard"), 1u);
    EXPECT_EQ(host.callsTo("copyToClipboard")[0].args, std::vector<std::string>{""});
    EXPECT_EQ(PubToastUtil::recentTexts(), std::vector<std::string>{"复制成功"});

    struct Door {
        int tag;
        bool menuItem;
        std::function<bool()> opened;
    };
    const Door doors[] = {
        {ExchangeHome::kCashTag, false, [] { return running<Exchange>() != nullptr; }},
        {ExchangeHome::kWalletTag, false, [] { return running<MyWallet>() != nullptr; }},
        {ExchangeHome::kSettingItemTag, true, [] { return running<AppSetting>() != nullptr; }},
    };
    for (const Door& d : doors) {
        SCOPED_TRACE(d.tag);
        if (d.menuItem)
            tapItem(d.tag);
        else
            testsupport::tap(home->getChildByTag(d.tag));
        testsupport::frame();
        EXPECT_TRUE(d.opened());
        pop();
        EXPECT_EQ(running<ExchangeHome>(), home);
    }

    // The mode counts at the moment the door is used, not when the hub opened: this same hub leads
    // to the income screen in cash mode and puts a share layer over itself otherwise.
    cashMode(true);
    home->toShare();
    testsupport::frame();
    EXPECT_NE(running<IncomeHome>(), nullptr);
    pop();
    cashMode(false);
    home->toShare();
    WxShareLayer* share = nullptr;
    for (engine::Node* child : home->getChildren())
        if (auto* s = dynamic_cast<WxShareLayer*>(child)) share = s;
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->getLocalZOrder(), 3);
    share->removeFromParent();

    tapItem(ExchangeHome::kBackItemTag);
    testsupport::frame();
    // The hub was pushed over the fixture's own screen, so the back item must bring that one up
    // again.
    EXPECT_EQ(runningScene()->getChildren().at(0), screen);
}

// Samples the scale at 0.2, 0.4, 1.8 and 3.0 seconds after opening. The 1.3 peak of 0.2 is seen
// again at 3.0, which an action that ran once would not give.
TEST_F(ExchangeHomeTest, IncomeDoorPulsesForAsLongAsTheScreenLives) {
    open();
    engine::Node* door = home->getChildByTag(ExchangeHome::kIncomeTag);
    testsupport::advance(0.2);
    EXPECT_NEAR(door->getScale(), 1.3f, 0.02f);
    testsupport::advance(0.2);
    EXPECT_NEAR(door->getScale(), 1.1f, 0.02f);
    testsupport::advance(0.4 + 1.0);
    EXPECT_NEAR(door->getScale(), 1.1f, 0.02f);
    testsupport::advance(1.0 + 0.2);
    EXPECT_NEAR(door->getScale(), 1.3f, 0.02f);
}

TEST_F(ExchangeHomeTest, PassScreensOpenTheHubOnlyInCashModeAtTheTap) {
    cashMode(false);
    EXPECT_FALSE(ModeNavigation::openWalletHubFromPassScreen());
    testsupport::frame();
    EXPECT_EQ(running<ExchangeHome>(), nullptr);
    EXPECT_TRUE(playedEffects().empty());
    cashMode(true);
    EXPECT_TRUE(ModeNavigation::openWalletHubFromPassScreen());
    testsupport::frame();
    EXPECT_NE(running<ExchangeHome>(), nullptr);
    EXPECT_EQ(clicks(), 1u);
    // The scene that was running before and the hub: the refused call above has pushed nothing.
    EXPECT_EQ(engine::Director::getInstance()->getSceneStackSize(), 2u);
}

}  // namespace
