// Invitations end to end against the local backend over loopback: one player
// enters another's code on the code entry, then the inviter follows it on the
// income screen. Two devices in one process: the host's device ids switch.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/AppConstants.h"
#include "core/HostActivityBridge.h"
#include "core/PubUserDefaultUtil.h"
#include "data/DataConstants.h"
#include "engine/base/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/ImageCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/TextField.h"
#include "net/PubHttpRequestUtil.h"
#include "support/DevServerProcess.h"
#include "support/EngineHarness.h"
#include "support/FakeHost.h"
#include "support/FixtureDb.h"
#include "support/ScriptedHttp.h"
#include "support/Snapshot.h"
#include "support/TempDir.h"
#include "ui/common/PubPopWinLayer.h"
#include "wallet/IncomeFriendLayer.h"
#include "wallet/IncomeHome.h"
#include "wallet/IncomeProfitLayer.h"
#include "wallet/IncomeScancodeLayer.h"
#include "wallet/InputInvitation.h"

using P = PubUserDefaultUtil;

namespace {

// Plays both sides of an invitation in one process, tapping the real screens while a
// DevServerProcess answers. The current player is whichever uuid FakeHost returns: becomeDevice
// switches it, requests saveUserInfo and waits, after which PubUserDefaultUtil holds that player's
// id, code and coins. Both players share that one local store, so a switch must finish before
// values are read or a screen is opened. Screens fill in as answers arrive, so the test pumps
// frames with until before it looks at them. This waiter flags completion without reading the
// answer's text.
struct AccountWaiter : PubHttpRequestUtilDelegate {
    bool done = false;
    void dataRequestCompleted(std::string) override { done = true; }
};

class InvitationTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        testsupport::DevServerProcess::Options options;
        options.binary = ZQFZ_DEVSERVER_PATH;
        server = std::make_unique<testsupport::DevServerProcess>(options);
        ASSERT_TRUE(server->started()) << server->error();
        // The ports are known only once the server has started, and they go into Settings before
        // AppConstants::load() so that the load can pick them up.
        auto* settings = engine::Settings::getInstance();
        settings->set("server_host", "127.0.0.1");
        settings->set("api_port", std::to_string(server->port("api")));
        settings->set("picture_port", std::to_string(server->port("pictures")));
        settings->set("pages_port", std::to_string(server->port("pages")));
        AppConstants::load();

        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(std::string(ZQFZ_RES_DIR) + "/");
        files->setSearchPaths({});
        files->setWritablePath(dir.path());
        std::string error;
        ASSERT_TRUE(testsupport::buildFixtureDb(dir.path() + DB_FILE_NAME,
                                                std::string(testsupport::contentSchemaSql()) +
                                                    "insert into db_version values('database','1.0.0');",
                                                &error))
            << error;
        // This id stays "a1" for both players; only the uuid changes in becomeDevice, so the uuid
        // alone has to tell them apart.
        host.returns(HostActivityBridge::kClassName, "getAndroidIDValue", "a1");
        host.provide(HostActivityBridge::kClassName, "copyToClipboard", "(Ljava/lang/String;)V");
        // A plain scene at the bottom of the stack gives pop() something to return to.
        engine::Scene* base = engine::Scene::create();
        base->addChild(engine::Layer::create());
        testsupport::show(base);
    }
    void TearDown() override {
        // If the wait in becomeDevice times out, its ASSERT leaves that helper with the delegate
        // still pointing at a waiter on the ended stack frame. Clearing it first keeps the
        // teardown from calling into it.
        PubHttpRequestUtil::getInstance()->setDelegate(nullptr);
        testsupport::EngineTest::TearDown();
        engine::HttpClient::destroyInstance();
        engine::AudioEngine::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::ImageCache::destroyInstance();
        engine::Settings::destroyInstance();
        engine::FileUtils::destroyInstance();
        // Stopped last, after HttpClient is gone, so the client is never left talking to a server
        // that has already ended.
        server.reset();
    }

    // The device becomes `uuid` and its account answer is stored.
    void becomeDevice(const std::string& uuid) {
        host.returns(HostActivityBridge::kClassName, "getOpenUUIDValue", uuid);
        AccountWaiter waiter;
        PubHttpRequestUtil::getInstance()->setDelegate(&waiter);
        PubHttpRequestUtil::getInstance()->requestData("saveUserInfo");
        // A failed ASSERT returns from this helper only: the test is marked failed but its body
        // carries on.
        ASSERT_TRUE(testsupport::pumpMainThreadUntil([&] { return waiter.done; }));
        PubHttpRequestUtil::getInstance()->setDelegate(nullptr);
    }
    template <typename Screen>
    Screen* push(engine::Scene* scene) {
        engine::Director::getInstance()->pushScene(scene);
        testsupport::frame();
        // The screen is taken to be the scene's first child. A first child of another type gives
        // null, and at(0) needs the scene to have at least one child.
        return dynamic_cast<Screen*>(scene->getChildren().at(0));
    }
    void pop() {
        engine::Director::getInstance()->popScene();
        testsupport::frame();
    }
    // Later children overwrite earlier ones, so the newest popup wins. With no popup the result is
    // empty, which the waits below read as "no answer yet".
    static std::string lastMessage(engine::Node* screen) {
        std::string shown;
        for (engine::Node* child : screen->getChildren())
            if (auto* box = dynamic_cast<PubPopWinLayer*>(child)) shown = box->getWinInfo().message;
        return shown;
    }
    // A missing node or one that is not a label gives a marker text instead of a crash, so it can
    // be polled before the screen is filled.
    static std::string textOf(engine::Node* node) {
        auto* label = dynamic_cast<engine::Label*>(node);
        return label ? label->getString() : "<no label>";
    }
    // Runs frames for up to 10 seconds of real time. The predicate is tested before the deadline,
    // so a condition that already holds returns without a frame, and the short sleep leaves the
    // server process time to answer. A timeout returns false, so callers wrap it in ASSERT_TRUE.
    bool until(const std::function<bool()>& pred) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            testsupport::frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    testsupport::TempDir dir;
    testsupport::FakeHost host;
    std::unique_ptr<testsupport::DevServerProcess> server;
};

TEST_F(InvitationTest, AFriendEntersTheCodeAndTheInviterFollowsTheirIncome) {
    // Base data brings the invitation settings.
    PubHttpRequestUtil::getInstance()->initData();
    becomeDevice("device-A");
    // Copied now, because the switch to device B replaces the stored player.
    const std::string codeA = P::getUserInvitationCode();
    ASSERT_EQ(codeA.size(), 6u);

    // B enters A's code: 2000 coins here and on the server; a second time the server refuses.
    becomeDevice("device-B");
    const int friendId = P::getUserID();
    // Starting from 0 makes the 2000 checked below the invitation reward alone.
    ASSERT_EQ(P::getUserGoldCoin(), 0);
    auto* entry = push<InputInvitation>(InputInvitation::createScene());
    entry->getField()->setString(codeA);
    testsupport::tap(entry->getChildByTag(InputInvitation::kSubmitTag));
    ASSERT_TRUE(until([&] { return !lastMessage(entry).empty(); }));
    EXPECT_EQ(lastMessage(entry), "提交邀请码成功，获得2000金币");
    EXPECT_EQ(P::getUserGoldCoin(), 2000);
    // The popup is the last child added. It has to go before the second tap, or the wait would end
    // at once on the first message.
    entry->getChildren().back()->removeFromParent();
    testsupport::tap(entry->getChildByTag(InputInvitation::kSubmitTag));
    ASSERT_TRUE(until([&] { return !lastMessage(entry).empty(); }));
    EXPECT_EQ(lastMessage(entry), "您已经填写过邀请码");
    testsupport::snapshot("wallet_it_input_invitation_refused");
    pop();
    // Requests the account again, so the coins compared are those after a fresh server answer:
    // 2000 and not 4000, since the refused second entry pays nothing.
    becomeDevice("device-B");
    EXPECT_EQ(P::getUserGoldCoin(), 2000);

    // A's income screen: one friend, under "好友" and "待激活".
    becomeDevice("device-A");
    auto* home = push<IncomeHome>(IncomeHome::createScene());
    home->getChildByTag(IncomeHome::kShareInvitationTag)->removeFromParent();
    // The count label is created only once the friend figures are in, so its presence is the
    // signal to go on.
    ASSERT_TRUE(until([&] { return home->getChildByTag(IncomeHome::kFriendCountTag) != nullptr; }));
    EXPECT_EQ(textOf(home->getChildByTag(IncomeHome::kFriendCountTag)), "(1人)");
    testsupport::tap(home->getChildByTag(IncomeHome::kTab2TouchTag));
    IncomeFriendLayer* friends = home->getFriendLayer();
    ASSERT_NE(friends, nullptr);
    engine::TableView* table = friends->getTableView();
    ASSERT_TRUE(until([&] { return table->getNumberOfCells() == 1; }));
    EXPECT_EQ(textOf(table->cellAtIndex(0)->getChildByTag(IncomeFriendLayer::kAmountTag)), "待激活");
    // B's head arrives from the server's head store and shows at the next fill.
    const std::string headFile = dir.path() + std::to_string(friendId) + ".jpg";
    ASSERT_TRUE(until([&] { return engine::FileUtils::getInstance()->isFileExist(headFile); }));
    testsupport::frame();
    table->reloadData();
    auto* head =
        dynamic_cast<engine::Sprite*>(table->cellAtIndex(0)->getChildByTag(IncomeFriendLayer::kHeadTag));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getTexture()->getPath().find("main_head_samll.png"), std::string::npos);
    // This tab lists friends who are not active yet: B is its one row now, and the same tab must
    // be empty after B has earned coins.
    testsupport::tap(friends->getChildByTag(IncomeFriendLayer::kTabButtonTagBase + 3));
    ASSERT_TRUE(until([&] { return table->getNumberOfCells() == 1; }));
    EXPECT_EQ(textOf(table->cellAtIndex(0)->getChildByTag(IncomeFriendLayer::kAmountTag)), "待激活");
    pop();

    // B earns 1000 coins and becomes active.
    becomeDevice("device-B");
    GoldcoinEventInfo earned;
    earned.goldcoin = 1000;
    earned.levelid = 3;
    earned.leveltype = 1;
    earned.event_name = "成语接龙过关奖励";
    PubHttpRequestUtil::getInstance()->saveGoldCoin(earned);
    becomeDevice("device-B");
    // 2000 from the invitation plus the 1000 just earned.
    EXPECT_EQ(P::getUserGoldCoin(), 3000);

    // A sees the activation in the figures, the friend list and the coin events.
    becomeDevice("device-A");
    // The earlier income screen was popped, so home, friends and table are all fetched anew; the
    // old pointers must not be used from here on.
    home = push<IncomeHome>(IncomeHome::createScene());
    home->getChildByTag(IncomeHome::kShareInvitationTag)->removeFromParent();
    IncomeProfitLayer* profit = home->getProfitLayer();
    // The amount reads ￥0.00 until the server's figures arrive, so the wait ends on the first
    // other text.
    ASSERT_TRUE(
        until([&] { return textOf(profit->getChildByTag(IncomeProfitLayer::kTotalActiveTag)) != "￥0.00"; }));
    EXPECT_NE(textOf(profit->getChildByTag(IncomeProfitLayer::kTotalTag)), "￥0.00");
    testsupport::snapshot("wallet_it_income_profit");
    testsupport::tap(home->getChildByTag(IncomeHome::kTab2TouchTag));
    friends = home->getFriendLayer();
    table = friends->getTableView();
    ASSERT_TRUE(until([&] { return table->getNumberOfCells() == 1; }));
    // The row count is awaited first because cellAtIndex(0) is used without a null check. The
    // caption then has to change from the waiting state to the earnings one.
    ASSERT_TRUE(until([&] {
        return textOf(table->cellAtIndex(0)->getChildByTag(IncomeFriendLayer::kCaptionTag)) == "累计收益";
    }));
    testsupport::tap(friends->getChildByTag(IncomeFriendLayer::kTabButtonTagBase + 2));
    ASSERT_TRUE(until([&] { return table->getNumberOfCells() >= 1; }));
    testsupport::snapshot("wallet_it_income_events");
    testsupport::tap(friends->getChildByTag(IncomeFriendLayer::kTabButtonTagBase + 3));
    // B has left the not-yet-active list, where the same tab showed one row before.
    ASSERT_TRUE(until([&] { return table->getNumberOfCells() == 0; }));

    // The QR popup ticks through the server's notices.
    testsupport::tap(home->getChildByTag(IncomeHome::kTab1TouchTag));
    testsupport::tap(profit->getChildByTag(IncomeProfitLayer::kScancodeTag));
    // The popup is expected as the newest child of the profit layer; anything else there makes the
    // cast null and stops the test.
    auto* qr = dynamic_cast<IncomeScancodeLayer*>(profit->getChildren().back());
    ASSERT_NE(qr, nullptr);
    // The texts must be in before time is advanced, because texts()[0] is read below without
    // checking for an empty list.
    ASSERT_TRUE(until([&] { return !qr->getTicker().texts().empty(); }));
    testsupport::advance(3.2);
    EXPECT_EQ(textOf(qr->getChildByTag(IncomeScancodeLayer::kNoticeTag)), qr->getTicker().texts()[0]);
    EXPECT_FALSE(qr->getTicker().texts()[0].empty());
}

}  // namespace
