// The backend client against the local backend over loopback: real HTTP
// through libcurl, the real signature check, real files and database.
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "app/AppConstants.h"
#include "core/AppConfigParamUtil.h"
#include "core/HostActivityBridge.h"
#include "core/PubMd5Util.h"
#include "core/PubUserDefaultUtil.h"
#include "data/DataConstants.h"
#include "data/PubDBDataAccess.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"
#include "net/PubHttpRequestUtil.h"
#include "net/RecordingListener.h"
#include "support/DevServerProcess.h"
#include "support/EngineHarness.h"
#include "support/FakeHost.h"
#include "support/FixtureDb.h"
#include "support/RecordedAnalytics.h"
#include "support/ScriptedHttp.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"
#include "ui/common/PubToastUtil.h"

using P = PubUserDefaultUtil;
using nettest::RecordingListener;

namespace {

// Runs the game's backend client against a local server process and checks what ends up in the
// user data, the database, the writable folder and the server's own records. The fixture starts
// the server, points the client's settings at it, pins both clocks and records the client's
// notices. Answers come later than the calls that ask for them, so a test sends a request, pumps
// the main thread until the awaited notice or state is there, and only then checks. The coin and
// cash tests register an account before they send anything on its behalf.
const std::string kSignKey = "0123456789abcdef0123456789abcdef";
// The server's clock is pinned; the device runs an hour behind it.
const int64_t kServerSeconds = 1767268800;
// Comes to 1767265200400. The true gap to the server is 3599.6 s, yet an offset of 3600 is
// expected, which holds only if the 400 ms are cut off before the subtraction.
const int64_t kDeviceMillis = (kServerSeconds - 3600) * 1000 + 400;

PubHttpRequestUtil* net() {
    return PubHttpRequestUtil::getInstance();
}

class BackendClientTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        startServer(false);
        files()->setWritablePath(dir.path());
        std::string error;
        // The database file has to be in the writable folder before a test first uses the data
        // access.
        ASSERT_TRUE(testsupport::buildFixtureDb(dir.path() + DB_FILE_NAME,
                                                std::string(testsupport::contentSchemaSql()) +
                                                    "insert into db_version values('database','1.0.0');",
                                                &error))
            << error;
        engine::Clock::setFixedMillis(kDeviceMillis);
        // The same device id is written out again in bindWeChat, where it is part of the signed
        // text; the two must stay equal.
        host.returns(HostActivityBridge::kClassName, "getOpenUUIDValue", "it-device-1");
        host.returns(HostActivityBridge::kClassName, "getAndroidIDValue", "a1b2c3");
        host.returns(HostActivityBridge::kClassName, "getDeviceInfo", "&model=desktop");
        net()->setDelegate(&listener);
        net()->setFileLoadDelegate(&fileListener);
    }
    // The delegates are cleared first because the listeners are members of this fixture and the
    // client is a singleton. The server goes last, after the HTTP client is destroyed, so that no
    // transfer loses its other end half way.
    void TearDown() override {
        net()->setDelegate(nullptr);
        net()->setFileLoadDelegate(nullptr);
        engine::HttpClient::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::Clock::useSystemClock();
        engine::Settings::destroyInstance();
        testsupport::EngineTest::TearDown();
        engine::FileUtils::destroyInstance();
        server.reset();
    }

    // Starts a server in place of the present one, if there is one, and points the client at it.
    // SetUp calls it without WeChat; the cash-out test calls it again with certificates, which the
    // HTTPS endpoints need. The ports are asked for after each start, since another process may
    // listen elsewhere.
    void startServer(bool withWeChat) {
        server.reset();
        testsupport::DevServerProcess::Options options;
        options.binary = ZQFZ_DEVSERVER_PATH;
        options.fixedTime = kServerSeconds;
        if (withWeChat) {
            certs = std::make_unique<testsupport::TestCertificates>();
            ASSERT_TRUE(certs->ok()) << certs->error();
            options.certFile = certs->certFile();
            options.keyFile = certs->keyFile();
        }
        server = std::make_unique<testsupport::DevServerProcess>(options);
        ASSERT_TRUE(server->started()) << server->error();
        // The client finds the server through its settings, as a build would.
        auto* settings = engine::Settings::getInstance();
        settings->set("server_host", "127.0.0.1");
        settings->set("api_port", std::to_string(server->port("api")));
        settings->set("picture_port", std::to_string(server->port("pictures")));
        settings->set("pages_port", std::to_string(server->port("pages")));
        // Has to follow the settings above, or the client would go on with the addresses it had
        // before.
        AppConstants::load();
    }

    static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }

    bool waitFor(const std::function<bool()>& pred) { return testsupport::pumpMainThreadUntil(pred); }
    // Compares the whole text of a call, arguments included, and searches everything recorded so
    // far, so an equal call from earlier satisfies it at once.
    bool heard(const RecordingListener& l, const std::string& call) {
        return waitFor([&] { return std::find(l.calls.begin(), l.calls.end(), call) != l.calls.end(); });
    }

    // The account request, answered and stored.
    void registerAccount() {
        // Emptied first, or the notice of an earlier registration would end the wait before the
        // new answer is in.
        listener.calls.clear();
        net()->requestData("saveUserInfo");
        ASSERT_TRUE(heard(listener, "completed saveUserInfo"));
    }

    // What the WeChat login chain would do: a code from the stand-in, the
    // token and profile from its OAuth endpoints, then the signed binding.
    void bindWeChat(const std::string& user) {
        httplib::Client api("127.0.0.1", server->port("api"));
        auto code = api.Get(("/dev/wxcode?user=" + user).c_str());
        ASSERT_TRUE(code && code->status == 200);
        httplib::SSLClient weChat("127.0.0.1", server->port("wechat"));
        // The authority that the test made is the one to check against, and verification stays on,
        // so the connection succeeds only with a certificate it vouches for.
        weChat.set_ca_cert_path(certs->caFile().c_str());
        weChat.enable_server_certificate_verification(true);
        auto token =
            weChat.Get(("/sns/oauth2/access_token?appid=wx0123456789abcdef"
                        "&secret=fedcba9876543210fedcba9876543210&grant_type=authorization_code&code=" +
                        text(code->body, "code"))
                           .c_str());
        ASSERT_TRUE(token);
        auto profile = weChat.Get(("/sns/userinfo?access_token=" + text(token->body, "access_token") +
                                   "&openid=" + text(token->body, "openid"))
                                      .c_str());
        ASSERT_TRUE(profile);
        const std::string openid = text(profile->body, "openid");
        const std::string unionid = text(profile->body, "unionid");
        const std::string userid = std::to_string(P::getUserID());
        const std::string uuid = "it-device-1";
        // The signed text takes six fields in alphabetical order, app, type, userid, uuid,
        // wx_openid and wx_unionid, then the MD5 of the key, and is hashed as a whole. The body
        // below sends the same six in another order, among fields that are not signed. A value
        // changed in one place only would break the match.
        const std::string sign = md5("app=501&type=2&userid=" + userid + "&uuid=" + uuid +
                                     "&wx_openid=" + openid + "&wx_unionid=" + unionid + "&" + md5(kSignKey));
        const std::string body =
            "&userid=" + userid + "&app=501&uuid=" + uuid + "&type=2&wx_openid=" + openid +
            "&wx_nickname=alice&wx_avatarurl=&wx_gender=1&wx_country=&wx_province=&wx_city="
            "&wx_unionid=" +
            unionid + "&check=1&signature=" + sign + "&androidid=a1b2c3";
        auto bound = api.Post("/mervabase/bindWxUser/", body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(bound);
        // The verdict is read from the body's code field; an answer having arrived does not yet
        // mean that the binding was accepted.
        ASSERT_EQ(text(bound->body, "code"), "success") << bound->body;
    }

    // Returns one string member of a JSON object, and an empty string for unreadable text, a root
    // that is no object, a missing key or a value that is no string, so a number reads as empty
    // too. The object check must come first, because rapidjson allows a member lookup only on
    // objects.
    static std::string text(const std::string& json, const char* key) {
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        if (!doc.IsObject() || !doc.HasMember(key) || !doc[key].IsString()) return "";
        return doc[key].GetString();
    }

    testsupport::TempDir dir;
    testsupport::FakeHost host;
    testsupport::RecordedAnalytics analytics;
    // Declared before the server and so destroyed after it: the certificate files outlast the
    // process that was given them.
    std::unique_ptr<testsupport::TestCertificates> certs;
    std::unique_ptr<testsupport::DevServerProcess> server;
    RecordingListener listener;
    // Hears of files fetched with loadNetFile; head images are reported to the other listener.
    RecordingListener fileListener;
};

TEST_F(BackendClientTest, AccountAndBaseDataAreStored) {
    net()->initData();
    // Six cash tiers are taken as the sign that the base data is in. The configuration and the
    // friend row are read straight afterwards, so they must be stored by then too.
    ASSERT_TRUE(waitFor([] { return PubDBDataAccess::getInstance()->getCashList().list.size() == 6; }));
    AppConfigParamUtil::getInstance()->initAppConfigInfo();
    EXPECT_TRUE(AppConfigParamUtil::getInstance()->isOpenCash());
    EXPECT_EQ(PubDBDataAccess::getInstance()->getFriendConfigInfo().id != 0, true);

    registerAccount();
    EXPECT_GT(P::getUserID(), 0);
    EXPECT_FALSE(P::getUserInvitationCode().empty());
    // The server's clock is an hour ahead: the offset says so, the fraction dropped.
    EXPECT_EQ(P::getSysOffTime(), 3600);
    auto events = analytics.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "__register");
    EXPECT_EQ(events[0].attributes.at("userid"), "userid-" + std::to_string(P::getUserID()));

    // The same device again is no new account.
    const int id = P::getUserID();
    registerAccount();
    EXPECT_EQ(P::getUserID(), id);
    EXPECT_EQ(analytics.events().size(), 1u);
}

TEST_F(BackendClientTest, CoinEventRaisesTheServersBalance) {
    registerAccount();
    GoldcoinEventInfo pass;
    pass.goldcoin = 90;
    pass.levelid = 1;
    pass.leveltype = 1;
    pass.event_name = "成语接龙过关奖励";
    P::addUserGoldCoin(90);
    net()->saveGoldCoin(pass);
    // Wiped on the device, so the 90 read after the next account answer can only have come from
    // the server.
    P::setUserGoldCoin(0);
    // No separate wait for the coin event is needed: requests go out in their order, so the event
    // is booked before this one is answered.
    registerAccount();
    EXPECT_EQ(P::getUserGoldCoin(), 90);

    net()->requestData("getGoldcoinRecord");
    ASSERT_TRUE(heard(listener, "goldcoinRecord 1"));
    EXPECT_EQ(listener.goldcoins.list[0].event_name, "成语接龙过关奖励");
    EXPECT_EQ(listener.goldcoins.totaytotalgold, 90);
    // The time stamp, corrected by the stored offset, matched the server's clock.
    EXPECT_EQ(server->output().find("s off the server's"), std::string::npos) << server->output();
    EXPECT_TRUE(PubToastUtil::recentTexts().empty());
}

TEST_F(BackendClientTest, QueuedRequestsReachTheServerInTheirOrder) {
    registerAccount();
    for (int level = 1; level <= 5; ++level) {
        GoldcoinEventInfo e;
        e.goldcoin = level * 10;
        e.levelid = level;
        e.leveltype = 1;
        e.event_name = "第" + std::to_string(level) + "关";
        net()->saveGoldCoin(e);
    }
    // The level save is queued behind the coin events, so its answer carries all of them.
    P::setUserJLLevelID(6);
    net()->saveUserLevel();
    net()->requestData("getGoldcoinRecord");
    // This request was queued last, so once its five records are here, the events and the level
    // save have been dealt with as well.
    ASSERT_TRUE(heard(listener, "goldcoinRecord 5"));
    std::vector<int> levels;
    for (const auto& e : listener.goldcoins.list) levels.push_back(e.levelid);
    // The server lists the newest record first, so 5 down to 1 means that the events arrived as 1
    // up to 5.
    EXPECT_EQ(levels, (std::vector<int>{5, 4, 3, 2, 1}));
    // The sum of the five events: 10 + 20 + 30 + 40 + 50.
    EXPECT_EQ(P::getUserGoldCoin(), 150);
}

TEST_F(BackendClientTest, CashOutIsAppliedAndListedAfterwards) {
    // Replaces the server from SetUp before the first request, so that account, binding and coins
    // all live in the same process.
    startServer(true);
    net()->initData();
    ASSERT_TRUE(waitFor([] { return PubDBDataAccess::getInstance()->getCashList().list.size() == 6; }));
    registerAccount();
    bindWeChat("alice");
    // The next account answer brings the bound identity.
    registerAccount();
    ASSERT_FALSE(P::getUserWxOpenid().empty());
    ASSERT_FALSE(P::getUserWxUnionid().empty());

    GoldcoinEventInfo coins;
    // Just what the first tier costs: price 30, shown as 0.3 yuan, takes 3000 coins and leaves 0,
    // the balance checked at the end.
    coins.goldcoin = 3000;
    coins.event_id = 1;
    coins.event_name = "成语接龙看视频奖励";
    net()->saveGoldCoin(coins);
    CashInfo tier = PubDBDataAccess::getInstance()->getCashList().list.at(0);
    ASSERT_EQ(tier.price, 30);
    net()->applyCash(tier);
    ASSERT_TRUE(heard(listener, "verdict applyCash [success] []"))
        << ::testing::PrintToString(listener.calls);

    net()->requestData("getExchangeRecord");
    ASSERT_TRUE(heard(listener, "cashEventRecord 1"));
    const CashEventInfo& record = listener.cashEvents.list.at(0);
    EXPECT_EQ(record.price, 30);
    EXPECT_EQ(record.price_name, "0.3元");
    EXPECT_EQ(record.status_name, "审核中");
    EXPECT_EQ(record.userid, P::getUserID());

    // The once-only tier is refused the second time, and the screen hears why.
    net()->applyCash(tier);
    // The earlier success is still in the list, so only the latest call is looked at, and only its
    // beginning, which leaves the wording of the reason open.
    ASSERT_TRUE(waitFor([&] { return listener.calls.back().rfind("verdict applyCash [fail]", 0) == 0; }));
    registerAccount();
    EXPECT_EQ(P::getUserGoldCoin(), 0);
}

TEST_F(BackendClientTest, DownloadsLandInTheWritableFolder) {
    // Opening a file for writing does not create its folders, so they are made first.
    std::filesystem::create_directories(server->mediaDir() + "/qoz/pic");
    // The 8 bytes that open a PNG and 3000 filler bytes. It is no picture that could be decoded;
    // the test compares the stored bytes and nothing more.
    const std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, 'x');
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // client asks for it.
    std::ofstream(server->mediaDir() + "/qoz/pic/a.png", std::ios::binary) << picture;

    net()->loadNetFile(PICTURE_BASE_URL, "qoz/pic/", "a.png");
    ASSERT_TRUE(heard(fileListener, "fileLoad qoz/pic/ a.png"));
    EXPECT_EQ(files()->getStringFromFile(dir.path() + "qoz/pic/a.png"), picture);

    // A file the store does not have: the listener hears of it, nothing is stored.
    net()->loadNetFile(PICTURE_BASE_URL, "qoz/song/", "missing.mp3");
    // The notice reads the same for a failed download as for a good one; only the file's presence
    // tells them apart.
    ASSERT_TRUE(heard(fileListener, "fileLoad qoz/song/ missing.mp3"));
    EXPECT_FALSE(files()->isFileExist(dir.path() + "qoz/song/missing.mp3"));

    // A friend's head image from the server's generated ones.
    net()->loadNetImage("http://127.0.0.1:" + std::to_string(server->port("api")) + "/dev/head/5.png", 5, 2);
    ASSERT_TRUE(heard(listener, "imageLoad 2"));
    // The file is named after the first number, 5, while the notice carries the second, 2. Its
    // ending is .jpg although the content is a PNG: the letters stand after the first byte of the
    // signature.
    EXPECT_EQ(files()->getStringFromFile(dir.path() + "5.jpg").substr(1, 3), "PNG");
}

}  // namespace
