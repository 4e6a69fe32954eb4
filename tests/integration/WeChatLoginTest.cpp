// The whole WeChat login against the local backend: the desktop host's
// stand-in fetches a development code on a thread of its own, the chain
// talks to the OAuth stand-in over HTTPS on loopback (a throwaway CA trusted
// through the settings, verification on), binds through the signed game API
// and downloads the head image.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "WeChatLoginStandIn.h"
#include "app/AppConstants.h"
#include "core/HostActivityBridge.h"
#include "core/JniTestHelper.h"
#include "core/PubUserDefaultUtil.h"
#include "core/PubWXLoginAdapter.h"
#include "core/RecordingLoginListener.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/HttpRequest.h"
#include "engine/platform/HttpResponse.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"
#include "net/PubHttpRequestUtil.h"
#include "net/RecordingListener.h"
#include "support/DevServerProcess.h"
#include "support/EngineHarness.h"
#include "support/FakeHost.h"
#include "support/ScriptedHttp.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"
#include "ui/common/PubToastUtil.h"
#include "ui/common/ServiceListeners.h"

using P = PubUserDefaultUtil;

namespace {

// Takes the WeChat login through three cases: a success as the development user, a code that was
// not issued, and a server whose CA is not trusted. The fixture starts a server, points the
// settings at it and records delegate calls, request answers and log lines, which the tests then
// wait for and compare. The log can be written from several threads, so its lines are shared under
// a mutex. After a successful login neither this secret nor an access token may appear in them.
const std::string kSecret = "fedcba9876543210fedcba9876543210";

class WeChatLoginTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        ASSERT_TRUE(certs.ok()) << certs.error();
        testsupport::DevServerProcess::Options options;
        options.binary = ZQFZ_DEVSERVER_PATH;
        options.certFile = certs.certFile();
        options.keyFile = certs.keyFile();
        server = std::make_unique<testsupport::DevServerProcess>(options);
        ASSERT_TRUE(server->started()) << server->error();

        engine::FileUtils::getInstance()->setWritablePath(dir.path());
        auto* settings = engine::Settings::getInstance();
        settings->set("server_host", "127.0.0.1");
        settings->set("api_port", std::to_string(server->port("api")));
        settings->set("picture_port", std::to_string(server->port("pictures")));
        settings->set("pages_port", std::to_string(server->port("pages")));
        settings->set("wx_api_host", "127.0.0.1:" + std::to_string(server->port("wechat")));
        settings->set("http_ca_file", certs.caFile());
        settings->set(WeChatLoginStandIn::kUserSetting, "alice");
        AppConstants::load();

        host.returns(HostActivityBridge::kClassName, "getOpenUUIDValue", "it-wechat-1");
        host.returns(HostActivityBridge::kClassName, "getAndroidIDValue", "a1b2c3");
        PubWXLoginAdapter::getInstance()->setDelegate(&login);
        PubHttpRequestUtil::getInstance()->setDelegate(&answers);
        showBackendToasts();
        engine::setLogSink([this](engine::LogLevel, const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex);
            logLines.push_back(line);
        });
    }
    void TearDown() override {
        PubWXLoginAdapter::getInstance()->setDelegate(nullptr);
        PubHttpRequestUtil::getInstance()->setDelegate(nullptr);
        engine::HttpClient::destroyInstance();
        engine::setLogSink(nullptr);
        engine::UserDefault::destroyInstance();
        engine::Settings::destroyInstance();
        testsupport::EngineTest::TearDown();
        engine::FileUtils::destroyInstance();
        server.reset();
    }

    // Pumps the main thread until the exact text is among the recorded calls. A call recorded
    // earlier counts too, and a timeout gives false.
    bool heard(const std::string& call) {
        return testsupport::pumpMainThreadUntil(
            [&] { return std::find(login.calls.begin(), login.calls.end(), call) != login.calls.end(); });
    }
    // The answers are cleared first; otherwise one from an earlier request would end the wait at
    // once.
    void registerAccount() {
        answers.calls.clear();
        PubHttpRequestUtil::getInstance()->requestData("saveUserInfo");
        ASSERT_TRUE(testsupport::pumpMainThreadUntil([&] { return !answers.calls.empty(); }));
    }
    bool logged(const std::string& part) {
        std::lock_guard<std::mutex> lock(logMutex);
        for (const auto& line : logLines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // The order is openid, nickname, avatar address, unionid; the first test relies on it when it
    // indexes the result.
    static std::vector<std::string> identity() {
        return {P::getUserWxOpenid(), P::getUserWxNickName(), P::getUserWxAvatarurl(), P::getUserWxUnionid()};
    }

    testsupport::TestCertificates certs;
    std::unique_ptr<testsupport::DevServerProcess> server;
    testsupport::TempDir dir;
    testsupport::FakeHost host;
    RecordingLoginListener login;
    nettest::RecordingListener answers;
    std::mutex logMutex;
    std::vector<std::string> logLines;
};

TEST_F(WeChatLoginTest, TheDesktopStandInLogsInBindsAndFetchesTheHeadImage) {
    registerAccount();
    ASSERT_GT(P::getUserID(), 0);
    // Has to exist before the login starts, because it plays the host's part and delivers the
    // code.
    WeChatLoginStandIn standIn;
    PubWXLoginAdapter::getInstance()->weiXinlogin();
    // The head image is the last step of the chain, so the binding and the stored identity are
    // complete by then.
    ASSERT_TRUE(heard("headImage")) << server->output();

    EXPECT_EQ(login.calls, (std::vector<std::string>{"finished true", "headImage"}));
    EXPECT_TRUE(login.allOnMainThread);
    EXPECT_EQ(PubToastUtil::recentTexts(), std::vector<std::string>{"绑定成功"});
    EXPECT_TRUE(P::getUserWxIsLogin());
    const std::vector<std::string> bound = identity();
    EXPECT_EQ(bound[0].substr(0, 1), "o");
    EXPECT_EQ(bound[1], "开发用户 alice");
    EXPECT_EQ(bound[2], "http://127.0.0.1:" + std::to_string(server->port("api")) + "/dev/head/wx_alice.png");
    EXPECT_EQ(bound[3].substr(0, 1), "u");
    const std::string picture =
        engine::FileUtils::getInstance()->getStringFromFile(dir.path() + "user_head_image.jpg");
    // The file holds the picture as the server sent it: the first four bytes are the PNG signature
    // although the name ends in jpg. The hex escape stops at P, which is not a hex digit.
    EXPECT_EQ(picture.substr(0, 4), "\x89PNG");

    // The backend holds the same identity: the next account answer carries it back unchanged.
    P::setUserWxNickName("");
    // The nickname was emptied just before, so the comparison succeeds only if the answer fills it
    // in again.
    registerAccount();
    EXPECT_EQ(identity(), bound);

    EXPECT_FALSE(logged(kSecret));
    EXPECT_FALSE(logged("access_token="));
}

TEST_F(WeChatLoginTest, ACodeWeChatDidNotIssueEndsInAFailureThatKeepsTheEarlierLogin) {
    registerAccount();
    P::setUserWxOpenid("OLD-OPEN");
    P::setUserWxLogin(true);
    host.provide(HostActivityBridge::kClassName, "weiXinLogin", "()V");
    host.onCall("weiXinLogin", [](const testsupport::FakeHost::Call&) { winXinLoginOnResp("0123abcd"); });
    PubWXLoginAdapter::getInstance()->weiXinlogin();
    ASSERT_TRUE(heard("finished false"));
    EXPECT_EQ(PubToastUtil::recentTexts(), std::vector<std::string>{"绑定失败"});
    EXPECT_EQ(P::getUserWxOpenid(), "OLD-OPEN");
    EXPECT_TRUE(P::getUserWxIsLogin());
}

TEST_F(WeChatLoginTest, WithoutTheTrustedCaTheFirstCallIsRefusedAndNothingChanges) {
    // Takes the test CA away before the first HTTPS call, so the check of the server's certificate
    // has to fail.
    engine::Settings::getInstance()->set("http_ca_file", "");
    WeChatLoginStandIn standIn;
    PubWXLoginAdapter::getInstance()->weiXinlogin();
    // The failed transfer's completion is queued after the transport's log line.
    bool completed = false;
    // This failure reaches no delegate, so the log shows when it happened. The log is read before
    // the queue is drained, and only a drain that ran something after the line was seen ends the
    // loop. Draining in each round also lets the earlier steps of the login proceed. 50000 rounds
    // of 200 microseconds give at least 10 seconds.
    for (int i = 0; i < 50000 && !completed; ++i) {
        const bool failed = logged("http request \"getWeiXinAccessToken\" failed");
        completed = engine::drainMainThreadQueue() > 0 && failed;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(completed) << server->output();
    EXPECT_TRUE(login.calls.empty());
    EXPECT_TRUE(PubToastUtil::recentTexts().empty());
    // Four empty strings: no part of an identity was stored.
    EXPECT_EQ(identity(), std::vector<std::string>(4));
    EXPECT_FALSE(P::getUserWxIsLogin());
}

// What the local backend answers is read as the game reads answers: a code
// only from a 200 answer that holds one, and an answer nested far too deep
// is no answer, not a blown stack.
TEST(WeChatLoginStandInAnswer, CodeComesOnlyFromAPlainAnswer) {
    const struct {
        const char* name;
        long status;
        std::string body;
        std::string code;
    } cases[] = {
        {"code", 200, R"({"code":"abc123"})", "abc123"},
        {"not found", 404, R"({"code":"abc123"})", ""},
        {"number", 200, R"({"code":12})", ""},
        {"not JSON", 200, "code=abc123", ""},
        {"nested 200000 deep", 200, std::string(200000, '[') + std::string(200000, ']'), ""},
        {"deep beside the code", 200, R"({"code":"x1","more":)" + std::string(200000, '[') + "]}", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::HttpResponse response(engine::HttpRequest::create());
        response.setSucceed(true);
        response.setResponseCode(c.status);
        response.setResponseData(std::vector<char>(c.body.begin(), c.body.end()));
        EXPECT_EQ(WeChatLoginStandIn::codeFrom(response), c.code);
    }
}

}  // namespace
