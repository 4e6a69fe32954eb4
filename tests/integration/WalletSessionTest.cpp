// The wallet end to end against the local backend: a player earns coins,
// binds WeChat over HTTPS from the wallet hub, reads the coin history, cashes
// out, follows the application in the records, sends feedback and cancels
// the account, each through the screens the game shows.
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <chrono>
#include <memory>
#include <thread>

#include "WeChatLoginStandIn.h"
#include "app/AppConstants.h"
#include "core/HostActivityBridge.h"
#include "core/PubUserDefaultUtil.h"
#include "core/PubWXLoginAdapter.h"
#include "data/DataConstants.h"
#include "data/PubDBDataAccess.h"
#include "engine/base/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/ImageCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/TextField.h"
#include "hub/GameWelcome.h"
#include "net/PubHttpRequestUtil.h"
#include "support/DevServerProcess.h"
#include "support/EngineHarness.h"
#include "support/FakeHost.h"
#include "support/FixtureDb.h"
#include "support/ScriptedHttp.h"
#include "support/Snapshot.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"
#include "ui/common/PubPopWinLayer.h"
#include "ui/common/PubToastUtil.h"
#include "wallet/AppSetting.h"
#include "wallet/ClearAccountLayer.h"
#include "wallet/Exchange.h"
#include "wallet/ExchangeHome.h"
#include "wallet/ExchangeRecord.h"
#include "wallet/MyWallet.h"
#include "wallet/UserFeedBack.h"

using P = PubUserDefaultUtil;

namespace {

// Plays one long wallet session through the game's own screens while a backend process started by
// the fixture answers over loopback. SetUp brings up the server first, because its ports go into
// the settings before AppConstants::load. The test then acts on a screen and runs frames until a
// label, message box or table shows the answer. AccountWaiter turns the answer to an account
// request into a flag that registerAccount pumps for. The steps share one balance, 6000 coins
// earned and 3000 left after the cash-out, so their order matters.
struct AccountWaiter : PubHttpRequestUtilDelegate {
    bool done = false;
    void dataRequestCompleted(std::string) override { done = true; }
};

// googletest builds a new fixture object for each test, so server, folder and fake host start
// fresh. The engine's singletons do not, which is why TearDown destroys them one by one.
class WalletSessionTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        // A failing ASSERT here leaves SetUp only: googletest then skips the test body but still
        // runs TearDown.
        ASSERT_TRUE(certs.ok()) << certs.error();
        testsupport::DevServerProcess::Options options;
        options.binary = ZQFZ_DEVSERVER_PATH;
        // The certificate pair is for the server's HTTPS side; the CA that vouches for it goes
        // into http_ca_file below.
        options.certFile = certs.certFile();
        options.keyFile = certs.keyFile();
        server = std::make_unique<testsupport::DevServerProcess>(options);
        ASSERT_TRUE(server->started()) << server->error();
        auto* settings = engine::Settings::getInstance();
        settings->set("server_host", "127.0.0.1");
        settings->set("api_port", std::to_string(server->port("api")));
        settings->set("picture_port", std::to_string(server->port("pictures")));
        settings->set("pages_port", std::to_string(server->port("pages")));
        settings->set("wx_api_host", "127.0.0.1:" + std::to_string(server->port("wechat")));
        settings->set("http_ca_file", certs.caFile());
        settings->set(WeChatLoginStandIn::kUserSetting, "alice");
        // Comes after the host and port settings, so that what it takes from them points at the
        // local server.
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
        // The device ids the game asks the host for. They stay the same for the whole session, so
        // the new user id after the cancellation cannot come from a changed device.
        host.returns(HostActivityBridge::kClassName, "getOpenUUIDValue", "it-wallet-1");
        host.returns(HostActivityBridge::kClassName, "getAndroidIDValue", "a1");
        engine::UrlOpener::setHandler([](const std::string&) {});
        standIn = std::make_unique<WeChatLoginStandIn>();
        // A scene with a plain Layer lies beneath the wallet screens, so pushScene and pop have
        // something to return to. running() finds none of the tested screens in it.
        engine::Scene* base = engine::Scene::create();
        base->addChild(engine::Layer::create());
        testsupport::show(base);
    }
    // The delegates are cleared before the base class tears down, so no late answer reaches an
    // object that is already gone.
    void TearDown() override {
        PubHttpRequestUtil::getInstance()->setDelegate(nullptr);
        PubWXLoginAdapter::getInstance()->setDelegate(nullptr);
        testsupport::EngineTest::TearDown();
        standIn.reset();
        engine::HttpClient::destroyInstance();
        engine::UrlOpener::resetHandler();
        engine::AudioEngine::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::ImageCache::destroyInstance();
        engine::Settings::destroyInstance();
        engine::FileUtils::destroyInstance();
        server.reset();
    }

    // Sends saveUserInfo and waits for its answer. The test uses it to create the account and
    // later to bring the stored balance up to date. A failing ASSERT returns from this helper
    // only, so the caller checks the values it needs itself.
    void registerAccount() {
        AccountWaiter waiter;
        PubHttpRequestUtil::getInstance()->setDelegate(&waiter);
        PubHttpRequestUtil::getInstance()->requestData("saveUserInfo");
        ASSERT_TRUE(testsupport::pumpMainThreadUntil([&] { return waiter.done; })) << server->output();
        PubHttpRequestUtil::getInstance()->setDelegate(nullptr);
    }
    // Runs whole frames, so scene changes and screen updates go on while waiting. The condition is
    // tested before the first frame and again before each deadline check, so a success in the last
    // round still counts. The limit is 10 seconds of real time, because the backend is a process
    // of its own.
    bool until(const std::function<bool()>& pred) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            testsupport::frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Looks at the first child of the running scene, so a screen is found only if its scene holds
    // it there. No scene, no children or another type gives null.
    template <typename Screen>
    static Screen* running() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene && !scene->getChildren().empty() ? dynamic_cast<Screen*>(scene->getChildren().at(0))
                                                      : nullptr;
    }
    // ASSERT needs a void function, so a timeout is recorded with EXPECT and null comes back. The
    // test asserts on the pointer after each call.
    template <typename Screen>
    Screen* reach() {
        EXPECT_TRUE(until([] { return running<Screen>() != nullptr; }));
        return running<Screen>();
    }
    // The frame lets the scene change take effect before the test looks at the screen beneath.
    static void pop() {
        engine::Director::getInstance()->popScene();
        testsupport::frame();
    }
    // A missing node or one of another type gives a marker text, so a comparison fails readably
    // instead of crashing. The marker is not empty: a wait for non-empty text accepts it, and the
    // comparison after the wait has to catch it.
    static std::string textOf(engine::Node* node) {
        auto* label = dynamic_cast<engine::Label*>(node);
        return label ? label->getString() : "<no label>";
    }
    // Later boxes overwrite earlier ones, so this is the message of the last box in child order,
    // or empty when there is none.
    static std::string lastMessage(engine::Node* screen) {
        std::string shown;
        for (engine::Node* child : screen->getChildren())
            if (auto* box = dynamic_cast<PubPopWinLayer*>(child)) shown = box->getWinInfo().message;
        return shown;
    }
    // The boxes are gathered first, because removing one changes the child list being walked.
    static void closeMessages(engine::Node* screen) {
        std::vector<engine::Node*> boxes;
        for (engine::Node* child : screen->getChildren())
            if (dynamic_cast<PubPopWinLayer*>(child)) boxes.push_back(child);
        for (engine::Node* box : boxes) box->removeFromParent();
    }
    // Asks the backend directly, past the game's HTTP client, so the check sees what was stored
    // there. A failed request becomes an empty object, which the caller's HasMember check turns
    // into a test failure.
    rapidjson::Document devGet(const std::string& path) {
        httplib::Client client("127.0.0.1", server->port("api"));
        auto res = client.Get(path.c_str());
        rapidjson::Document doc;
        doc.Parse(res ? res->body.c_str() : "{}");
        return doc;
    }

    // Declared before the server that uses its files, so it is destroyed after it.
    testsupport::TestCertificates certs;
    std::unique_ptr<testsupport::DevServerProcess> server;
    testsupport::TempDir dir;
    testsupport::FakeHost host;
    std::unique_ptr<WeChatLoginStandIn> standIn;
};

TEST_F(WalletSessionTest, CoinsBecomeACashOutThenFeedbackAndTheAccountIsCancelled) {
    PubHttpRequestUtil::getInstance()->initData();
    // The cash-out further down needs the list of tiers, so the test goes on only when that has
    // arrived.
    ASSERT_TRUE(testsupport::pumpMainThreadUntil([] {
        return !PubDBDataAccess::getInstance()->getCashList().list.empty();
    })) << server->output();
    registerAccount();
    // Kept for the end, where the account after the cancellation must have another id.
    const int userId = P::getUserID();
    ASSERT_GT(userId, 0);

    // Coins from two level rewards, as the games report them.
    for (int level : {1, 2}) {
        GoldcoinEventInfo earned;
        earned.goldcoin = 3000;
        earned.levelid = level;
        earned.leveltype = 1;
        earned.event_name = "成语接龙过关奖励";
        PubHttpRequestUtil::getInstance()->saveGoldCoin(earned);
    }
    // Asks for the account again so the stored balance can be checked against the two rewards: 2 x
    // 3000 = 6000.
    registerAccount();
    ASSERT_EQ(P::getUserGoldCoin(), 6000);

    // The wallet hub binds WeChat; the hub follows.
    engine::Director::getInstance()->pushScene(ExchangeHome::createScene());
    auto* home = reach<ExchangeHome>();
    ASSERT_NE(home, nullptr);
    // 6000 coins show as 0.6 yuan, so 10000 coins make one yuan.
    EXPECT_EQ(textOf(home->getChildByTag(ExchangeHome::kMoneyTag)), "0.6");
    testsupport::tap(home->getChildByTag(ExchangeHome::kLoginTag));
    ASSERT_TRUE(until([&] {
        return textOf(home->getChildByTag(ExchangeHome::kNameTag)) == "开发用户 alice";
    })) << server->output();
    EXPECT_TRUE(home->getChildByTag(ExchangeHome::kLogoutTag)->isVisible());
    // The head arrives after the binding and replaces the default one.
    auto headPath = [&] {
        auto* head = dynamic_cast<engine::Sprite*>(
            home->getChildByTag(ExchangeHome::kHeadFrameTag)->getChildByTag(ExchangeHome::kHeadImageTag));
        return head && head->getTexture() ? head->getTexture()->getPath() : "";
    };
    ASSERT_TRUE(until([&] { return headPath().find("main_head.png") == std::string::npos; }));
    testsupport::snapshot("wallet_it_hub_bound");

    // The coin history: both rewards and today's total.
    home->toMyWallet();
    auto* wallet = reach<MyWallet>();
    ASSERT_NE(wallet, nullptr);
    // The total is filled in when the history answer arrives, so a text in the label marks the end
    // of loading.
    ASSERT_TRUE(until([&] { return !textOf(wallet->getChildByTag(MyWallet::kTodayTag)).empty(); }));
    EXPECT_EQ(textOf(wallet->getChildByTag(MyWallet::kTodayTag)), "6000");
    EXPECT_EQ(textOf(wallet->getChildByTag(MyWallet::kUpToYesterdayTag)), "0");
    engine::TableView* events = wallet->getTableView();
    ASSERT_EQ(events->getNumberOfCells(), 2);
    // Both rows carry the same amount and event, so checking the first does not depend on the
    // order of the list.
    EXPECT_EQ(textOf(events->cellAtIndex(0)->getChildByTag(MyWallet::kAmountTag)), "+3000");
    EXPECT_EQ(textOf(events->cellAtIndex(0)->getChildByTag(MyWallet::kEventTag)), "成语接龙过关奖励");

    // Cash-out from the coin history: the new-player 0.3 yuan tier is preselected.
    wallet->toCash();
    auto* cash = reach<Exchange>();
    ASSERT_NE(cash, nullptr);
    ASSERT_EQ(cash->getSelectedIndex(), 0);
    testsupport::tap(cash->getChildByTag(Exchange::kCashButtonTag));
    ASSERT_TRUE(until([&] { return !lastMessage(cash).empty(); })) << server->output();
    EXPECT_EQ(lastMessage(cash), "提交提现成功");
    // The 0.3 yuan tier costs 3000 coins: 6000 - 3000 = 3000.
    EXPECT_EQ(P::getUserGoldCoin(), 3000);
    EXPECT_EQ(textOf(cash->getChildByTag(Exchange::kCoinCountTag)), "3000");
    // Without this the success message would still be found after the next tap.
    closeMessages(cash);

    // Listed in the records.
    cash->toExchangeRecord();
    auto* records = reach<ExchangeRecord>();
    ASSERT_NE(records, nullptr);
    engine::TableView* table = records->getTableView();
    ASSERT_TRUE(until([&] { return table->getNumberOfCells() == 1; }));
    EXPECT_EQ(textOf(table->cellAtIndex(0)->getChildByTag(ExchangeRecord::kNameTag)), "0.3元");
    EXPECT_EQ(textOf(table->cellAtIndex(0)->getChildByTag(ExchangeRecord::kStatusTag)), "审核中");
    pop();

    // The same tier again: refused here, and by the backend when this device forgot it was used.
    testsupport::tap(cash->getChildByTag(Exchange::kCashButtonTag));
    // Read straight after the tap without a wait, since this refusal needs no answer from the
    // backend.
    EXPECT_EQ(lastMessage(cash), "新人专享只可享受一次！");
    closeMessages(cash);
    // The price is in hundredths of a yuan, 30 for 0.3. With the local mark cleared the tap gets
    // past the device's own check, so the same message now has to come from the backend and is
    // waited for.
    P::setHaveCashNewWithPrice(30, false);
    testsupport::tap(cash->getChildByTag(Exchange::kCashButtonTag));
    ASSERT_TRUE(until([&] { return !lastMessage(cash).empty(); }));
    EXPECT_EQ(lastMessage(cash), "新人专享只可享受一次！");
    EXPECT_EQ(P::getUserGoldCoin(), 3000);
    pop();
    // The wallet and the hub lay on the stack while the coins were spent; both must show the new
    // balance when they come back.
    EXPECT_EQ(textOf(wallet->getChildByTag(MyWallet::kCoinCountTag)), "3000");
    pop();
    EXPECT_EQ(textOf(home->getChildByTag(ExchangeHome::kCoinCountTag)), "3000");
    // Fetches the account once more, so the 3000 is checked against the backend and not only
    // against the local count.
    registerAccount();
    EXPECT_EQ(P::getUserGoldCoin(), 3000);

    // Feedback, saved for the player.
    home->toSetting();
    auto* settings = reach<AppSetting>();
    ASSERT_NE(settings, nullptr);
    // Rows are addressed by their index in the settings list, 1 for feedback and 4 for
    // cancellation; reordering that list means changing both numbers.
    settings->rowTapped(1);
    auto* feedback = reach<UserFeedBack>();
    ASSERT_NE(feedback, nullptr);
    const std::string text = "提现很快，谢谢你们的游戏！";
    feedback->getField()->setString(text);
    testsupport::tap(feedback->getChildByTag(UserFeedBack::kSubmitTag));
    ASSERT_TRUE(until([&] { return !lastMessage(feedback).empty(); }));
    EXPECT_EQ(lastMessage(feedback), "提交成功");
    rapidjson::Document saved = devGet("/dev/feedback?userid=" + std::to_string(userId));
    ASSERT_TRUE(saved.IsObject() && saved.HasMember("list") && saved["list"].IsArray());
    ASSERT_EQ(saved["list"].Size(), 1u);
    EXPECT_EQ(std::string(saved["list"][0]["context"].GetString()), text);
    EXPECT_EQ(std::string(saved["list"][0]["title"].GetString()), "");
    pop();

    // Cancellation: a welcome screen alone, then a new account with nothing in it.
    settings->rowTapped(4);
    auto* popup = dynamic_cast<ClearAccountLayer*>(settings->getChildByTag(AppSetting::kClearAccountTag));
    ASSERT_NE(popup, nullptr);
    popup->okTouch();
    ASSERT_TRUE(until([&] { return popup->isCancelled(); })) << server->output();
    EXPECT_EQ(PubToastUtil::recentTexts().back(), "账号注销成功!");
    EXPECT_EQ(P::getUserGoldCoin(), 0);
    // Runs the clock past the delay before the welcome screen replaces the stack. The earlier
    // screens and the popup go with it, so their pointers must not be used from here on.
    testsupport::advance(3.1);
    EXPECT_NE(running<GameWelcome>(), nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getSceneStackSize(), 1u);
    registerAccount();
    EXPECT_GT(P::getUserID(), 0);
    EXPECT_NE(P::getUserID(), userId);
    EXPECT_EQ(P::getUserGoldCoin(), 0);
}

}  // namespace
