// The coin popups against the local backend over loopback, with the desktop
// host's device and advertising stand-ins playing the phone: what the
// popups pay reaches the server's balance and coin history.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "AdStandIn.h"
#include "DeviceStandIn.h"
#include "app/AppConstants.h"
#include "core/AppCommentUtil.h"
#include "core/AppConfigParamUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "data/DataConstants.h"
#include "engine/base/Director.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Random.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "net/PubHttpRequestUtil.h"
#include "net/RecordingListener.h"
#include "rewards/CheckInDoubleLayer.h"
#include "rewards/CheckInLayer.h"
#include "rewards/PubReceiveCoinLayer.h"
#include "rewards/RewardVideoUtil.h"
#include "rewards/UseUpTipLayer.h"
#include "support/DevServerProcess.h"
#include "support/EngineHarness.h"
#include "support/FixtureDb.h"
#include "support/ScriptedHttp.h"
#include "support/TempDir.h"
#include "ui/common/PubPopWinLayer.h"

using P = PubUserDefaultUtil;
using nettest::RecordingListener;
using Outcome = AdStandIn::Outcome;

namespace {

// Seconds for the server's fixed time, and multiplied by 1000 for the game's clock. Both sides
// must stand at the same moment, since check-in dates and the day's coin total are compared
// between them.
const int64_t kServerSeconds = 1767268800;

PubHttpRequestUtil* net() {
    return PubHttpRequestUtil::getInstance();
}

// The hub's part: the reward popup after the check-in.
struct Hub : CheckInLayerDelegate {
    // Borrowed from the fixture, which sets it once the scene is up. reward stays null until the
    // check-in dialog reports back, and that is how a test knows the popup was opened.
    engine::Node* screen = nullptr;
    CheckInDoubleLayer* reward = nullptr;
    void open(int coins, bool offer) {
        reward = CheckInDoubleLayer::create();
        reward->createReceiveUI(coins, offer);
        screen->addChild(reward, 4);
    }
    // Both reports open the same popup; they differ only in whether it offers the doubling.
    void checkInLayerToDouble(int coins) override { open(coins, true); }
    void checkInLayerToNormal(int coins) override { open(coins, false); }
};

// Keeps each report in order, so comparing with a list of one entry also catches a tip that is
// granted twice.
struct PlayScreen : UseUpTipLayerDelegate {
    std::vector<int> gained;
    void useUpTipLayerGainTipSuccess(int kind) override { gained.push_back(kind); }
};

// Every test starts with an account already made on a new server, an empty layer on screen and the
// listener attached. Payments are checked twice: in the local player state and in what the server
// returns.
class RewardsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        testsupport::DevServerProcess::Options options;
        options.binary = ZQFZ_DEVSERVER_PATH;
        options.fixedTime = kServerSeconds;
        server = std::make_unique<testsupport::DevServerProcess>(options);
        ASSERT_TRUE(server->started()) << server->error();
        // As the ports belong to this server, it has to be started before they are set, and they
        // are set before AppConstants::load().
        auto* settings = engine::Settings::getInstance();
        settings->set("server_host", "127.0.0.1");
        settings->set("api_port", std::to_string(server->port("api")));
        settings->set("picture_port", std::to_string(server->port("pictures")));
        settings->set("pages_port", std::to_string(server->port("pages")));
        AppConstants::load();

        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(std::string(ZQFZ_RES_DIR) + "/");
        files->setWritablePath(dir.path());
        // The database holds the content schema and one version row but no quiz content, which
        // these tests do not open.
        ASSERT_TRUE(testsupport::buildFixtureDb(dir.path() + DB_FILE_NAME,
                                                std::string(testsupport::contentSchemaSql()) +
                                                    "insert into db_version values('database','1.0.0');"));
        engine::Clock::setFixedMillis(kServerSeconds * 1000);
        device = std::make_unique<DeviceStandIn>();
        ads = std::make_unique<AdStandIn>();

        engine::Scene* scene = engine::Scene::create();
        screen = engine::Layer::create();
        scene->addChild(screen);
        testsupport::show(scene);
        hub.screen = screen;

        net()->setDelegate(&listener);
        // Creates the account and waits for the answer, so that later payments have a player to go
        // to. A fatal failure in SetUp keeps the test body from running.
        net()->requestData("saveUserInfo");
        ASSERT_TRUE(waitFor([&] { return has("completed saveUserInfo"); }));
        ASSERT_GT(P::getUserID(), 0);
    }
    // The delegates are detached before the objects behind them go. The clock is set back because
    // a fixed time would otherwise stay in force for later tests in this process, and the server
    // stops after the HTTP client is gone.
    void TearDown() override {
        net()->setDelegate(nullptr);
        RewardVideoUtil::getInstance()->setDelegate(nullptr);
        ads.reset();
        device.reset();
        engine::HttpClient::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::Clock::useSystemClock();
        engine::Settings::destroyInstance();
        testsupport::EngineTest::TearDown();
        engine::FileUtils::destroyInstance();
        server.reset();
    }

    // Matches the whole text of a recorded call, not a part of it.
    bool has(const std::string& call) const {
        return std::find(listener.calls.begin(), listener.calls.end(), call) != listener.calls.end();
    }
    bool waitFor(const std::function<bool()>& pred) { return testsupport::pumpMainThreadUntil(pred); }

    // Frames as the desktop host runs them.
    void run(double seconds) {
        // Turns seconds into frames at 60 a second: 0.1 gives 6, 0.3 gives 18 and 1.3 gives 78.
        // Rounding keeps a product that lands just under a whole number from losing a frame.
        for (long i = 0; i < std::lround(seconds * 60); ++i) {
            ads->beforeFrame(testsupport::kFrameSeconds);
            testsupport::frame();
        }
    }
    // Looks only at direct children of the popup, which is why nested buttons are reached by
    // passing their own parent layer.
    void tapTag(engine::Node* popup, int tag) {
        engine::Node* button = popup->getChildByTag(tag);
        ASSERT_NE(button, nullptr);
        testsupport::tap(button);
    }

    // The server's coin history, read through the game's own request.
    GoldcoinEventList serverHistory() {
        // Cleared first, so that the answer to an earlier request cannot end the wait. rfind with
        // position 0 tests for a prefix, which lets the recorded call carry more text after the
        // name.
        listener.calls.clear();
        net()->requestData("getGoldcoinRecord");
        EXPECT_TRUE(waitFor([&] {
            for (auto& c : listener.calls)
                if (c.rfind("goldcoinRecord", 0) == 0) return true;
            return false;
        }));
        return listener.goldcoins;
    }
    // The server's balance, read back into the player state by the account request.
    int serverBalance() {
        // A balance of -1 cannot be mistaken for a real one: if the answer did not set the coins,
        // -1 comes back and the caller's comparison fails. As a side effect the local balance ends
        // up as the server's.
        P::setUserGoldCoin(-1);
        listener.calls.clear();
        net()->requestData("saveUserInfo");
        EXPECT_TRUE(waitFor([&] { return has("completed saveUserInfo"); }));
        return P::getUserGoldCoin();
    }
    // Reads the server's own state file, without changing it. Each row becomes the count, a space
    // and the date, such as "7 " and today. If the file cannot be opened the list is empty, which
    // fails the comparison in the test.
    std::vector<std::string> signinsOnServer() {
        std::vector<std::string> rows;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(server->statePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* q = nullptr;
            sqlite3_prepare_v2(db, "select signin_value, last_signin_timer from signins", -1, &q, nullptr);
            while (q && sqlite3_step(q) == SQLITE_ROW)
                rows.push_back(std::to_string(sqlite3_column_int(q, 0)) + " " +
                               reinterpret_cast<const char*>(sqlite3_column_text(q, 1)));
            sqlite3_finalize(q);
        }
        // Also reached when opening failed, since SQLite may hand out a handle even then; closing
        // a null one does nothing.
        sqlite3_close(db);
        return rows;
    }
    // Gives the text of the last message box among the popup's children, or an empty string when
    // there is none, so "" means that nothing is being shown.
    static std::string messageOf(engine::Node* popup) {
        std::string message;
        for (engine::Node* child : popup->getChildren())
            if (auto* box = dynamic_cast<PubPopWinLayer*>(child)) message = box->getWinInfo().message;
        return message;
    }

    // Members are destroyed in reverse order, so the folder outlives everything declared after it.
    testsupport::TempDir dir;
    std::unique_ptr<testsupport::DevServerProcess> server;
    std::unique_ptr<DeviceStandIn> device;
    std::unique_ptr<AdStandIn> ads;
    engine::Layer* screen = nullptr;
    RecordingListener listener;
    Hub hub;
};

}  // namespace

TEST_F(RewardsTest, CheckInAndItsDoublingRaiseTheServersBalanceAndASpendTakes300) {
    // Six days in a row ending yesterday make today's check-in the seventh.
    P::setLastSigninDate(AppCommentUtil::getYesterdayDate());
    P::setSigninCount(6);
    CheckInLayer* dialog = CheckInLayer::create();
    dialog->setDelegate(&hub);
    screen->addChild(dialog, 4);
    run(0.1);
    tapTag(dialog, CheckInLayer::kSignButtonTag);
    // The mode layer appears only after the first tap, so it has to be looked up here and not
    // earlier.
    tapTag(dialog->getChildByTag(CheckInLayer::kModeLayerTag), CheckInModeLayer::kGeneralButtonTag);
    ASSERT_NE(hub.reward, nullptr);
    run(0.3);

    // Day 7 pays 120; r = 98 doubles it four times over.
    ads->queue({Outcome::Completed, 1});
    // Looks for a seed whose first draw is 98, then seeds again with it to undo the trial draw.
    // The next draw, made by the popup, is therefore 98. Any other draw placed between here and
    // the tap would use it up.
    for (uint32_t seed = 1;; ++seed) {
        engine::Random::seed(seed);
        if (AppCommentUtil::getRandNum(1, 100) == 98) {
            engine::Random::seed(seed);
            break;
        }
    }
    tapTag(hub.reward, CheckInDoubleLayer::kDoubleButtonTag);
    // The video lasts 1 second, so it is still playing at 0.5 and over after the further 1.2.
    run(0.5);
    EXPECT_TRUE(ads->isPlaying());
    run(1.2);
    EXPECT_TRUE(hub.reward->isPaid());
    // 120 for the day plus 4 x 120 = 480 for the video makes 600.
    EXPECT_EQ(P::getUserGoldCoin(), 600);

    GoldcoinEventList history = serverHistory();
    // The check-in and its doubling are booked as two events, not as one of 600.
    ASSERT_EQ(history.list.size(), 2u);
    EXPECT_EQ(history.totaytotalgold, 600);
    EXPECT_EQ(serverBalance(), 600);
    EXPECT_EQ(signinsOnServer(), std::vector<std::string>{"7 " + AppCommentUtil::getCurrentDate()});

    tapTag(hub.reward, CheckInDoubleLayer::kCloseButtonTag);
    run(0.3);

    // Out of hints with spending on: 300 coins buy them.
    AppConfigInfo config;
    // Spending has to be switched on before the tip layer is built, as the test taps its spend
    // button.
    config.id = 1;
    config.config_params = "open_cash=1";
    AppConfigParamUtil::getInstance()->setAppConfigInfo(config);
    PlayScreen play;
    UseUpTipLayer* tip = UseUpTipLayer::create();
    tip->setDelegate(&play);
    // The kind given here is the one the delegate must get back, hence the 1 expected in gained.
    tip->createTipUI(1);
    screen->addChild(tip, 3);
    run(0.1);
    tapTag(tip, UseUpTipLayer::kSpendButtonTag);
    run(0.3);
    EXPECT_EQ(play.gained, std::vector<int>{1});
    // 600 - 300 = 300, asked of the server and not taken from the local state.
    EXPECT_EQ(serverBalance(), 300);
    history = serverHistory();
    ASSERT_EQ(history.list.size(), 3u);
    // The events are searched for by amount and name, so the test does not depend on the order in
    // which the server lists them.
    bool spent = false, doubled = false;
    for (auto& e : history.list) {
        spent = spent || (e.goldcoin == -300 && e.event_name == "花费金币得到提示");
        doubled = doubled || (e.goldcoin == 480 && e.event_name == "超级签到翻倍奖励");
    }
    EXPECT_TRUE(spent && doubled);
}

TEST_F(RewardsTest, EachVideoOutcomeReachesTheCoinPopup) {
    P::setUserGoldCoin(0);
    PubReceiveCoinLayer* popup = PubReceiveCoinLayer::create();
    popup->createReceiveUI(25);
    screen->addChild(popup, 3);
    run(0.1);
    // Captures popup by reference, so it acts on whichever popup the variable holds when it is
    // called. It taps OK in every message box found there, which clears the way for the next tap
    // on the button.
    auto dismiss = [&] {
        for (engine::Node* child : popup->getChildren())
            if (auto* box = dynamic_cast<PubPopWinLayer*>(child))
                testsupport::tap(
                    testsupport::findByTags(box, {PubPopWinLayer::kMenuTag, PubPopWinLayer::kOkTag}));
    };

    // Outcomes are used up in this order, one for each video asked for: closed after half a
    // second, failed, no answer, and at last completed.
    ads->queue({Outcome::Closed, 0.5});
    ads->queue({Outcome::Failed, 0});
    ads->queue({Outcome::Silent, 0});
    ads->queue({Outcome::Completed, 1});
    tapTag(popup, PubReceiveCoinLayer::kDoubleButtonTag);
    // Longer than the half second after which the video is closed.
    run(0.8);
    EXPECT_EQ(messageOf(popup), "视频没有观看完成");
    dismiss();
    tapTag(popup, PubReceiveCoinLayer::kDoubleButtonTag);
    run(0.3);
    EXPECT_EQ(messageOf(popup), "视频没有观看完成");
    dismiss();

    // A network that never answers leaves the popup waiting; its button does nothing meanwhile.
    tapTag(popup, PubReceiveCoinLayer::kDoubleButtonTag);
    run(1);
    EXPECT_FALSE(ads->isPlaying());
    // The last box was dismissed above, so an empty text shows that no new one has come up.
    EXPECT_EQ(messageOf(popup), "");
    tapTag(popup, PubReceiveCoinLayer::kDoubleButtonTag);
    // Had the second tap asked for a video, it would have used the queued completed one, which
    // ends within 1.3 seconds and would have paid. The popup being unpaid shows that the tap was
    // ignored.
    run(1.3);
    EXPECT_FALSE(popup->isPaid());

    // Closing and opening again, as a player would.
    tapTag(popup, PubReceiveCoinLayer::kCloseButtonTag);
    run(0.3);
    // The variable moves on to a new popup; the closed one must not be touched after this.
    popup = PubReceiveCoinLayer::create();
    popup->createReceiveUI(25);
    screen->addChild(popup, 3);
    run(0.1);
    // This popup gets the completed outcome that is still waiting in the queue.
    tapTag(popup, PubReceiveCoinLayer::kDoubleButtonTag);
    run(1.3);
    ASSERT_TRUE(popup->isPaid());
    // The multiplier is left to chance here and read from the popup: with 4 the credit would be
    // 100. The same figure must then appear in the message and in the server's balance.
    const int credit = 25 * popup->getMultiplier();
    EXPECT_EQ(messageOf(popup), "您已获得" + std::to_string(credit) + "金币");
    EXPECT_EQ(serverBalance(), credit);
    GoldcoinEventList history = serverHistory();
    // A single event shows that the closed, failed and unanswered videos booked nothing.
    ASSERT_EQ(history.list.size(), 1u);
    EXPECT_EQ(history.list[0].event_name, "成语接龙看视频超倍奖励");
}
