// The game against a backend that goes wrong while it plays: stopped, slow,
// answering HTTP 500 or a cut-off body. Real HTTP through libcurl to the local
// backend; the screens must neither crash nor hang, must show their texts for
// a lost answer, and the first request once the backend is back must succeed.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/AppConstants.h"
#include "core/HostActivityBridge.h"
#include "core/PubUserDefaultUtil.h"
#include "data/DataConstants.h"
#include "engine/base/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/CurlTransport.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/ImageCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextField.h"
#include "net/PubHttpRequestUtil.h"
#include "net/RecordingListener.h"
#include "support/DevServerProcess.h"
#include "support/EngineHarness.h"
#include "support/FakeHost.h"
#include "support/FixtureDb.h"
#include "support/ScriptedHttp.h"
#include "support/TempDir.h"
#include "ui/common/PubPopWinLayer.h"
#include "wallet/InputInvitation.h"

using P = PubUserDefaultUtil;

namespace {

// Submits an invitation code on its real screen while the local server is made to fail, and checks
// the text the player gets. The code is always the player's own, which a working server refuses,
// so the two texts tell a lost answer from a server that was reached, and the same submit can be
// repeated. An account must therefore be registered before the screen is used. The last test does
// without the screen and sends the account request itself, to see that stored values outlive the
// faults.
const char* const kBusy = "服务器繁忙，请稍后再试";
// The backend's own verdict on a player's own code: proof that it was reached.
const char* const kOwnCode = "不能填写自己的邀请码";

class BackendFaultTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        testsupport::DevServerProcess::Options options;
        options.binary = ZQFZ_DEVSERVER_PATH;
        server = std::make_unique<testsupport::DevServerProcess>(options);
        ASSERT_TRUE(server->started()) << server->error();
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(std::string(ZQFZ_RES_DIR) + "/");
        // No extra search paths, so resources are looked up from the root set above.
        files->setSearchPaths({});
        files->setWritablePath(dir.path());
        std::string error;
        ASSERT_TRUE(testsupport::buildFixtureDb(dir.path() + DB_FILE_NAME,
                                                std::string(testsupport::contentSchemaSql()) +
                                                    "insert into db_version values('database','1.0.0');",
                                                &error))
            << error;
        auto* settings = engine::Settings::getInstance();
        settings->set("server_host", "127.0.0.1");
        settings->set("api_port", std::to_string(server->port("api")));
        // A slow answer past this is a lost transfer; kept short so the test is quick.
        settings->set(engine::CurlTransport::kTimeoutSetting, "2000");
        // Comes after the settings, so that the client's addresses are built from this server's
        // host and port.
        AppConstants::load();
        host.returns(HostActivityBridge::kClassName, "getOpenUUIDValue", "fault-device");
        host.returns(HostActivityBridge::kClassName, "getAndroidIDValue", "f1f2");
        host.returns(HostActivityBridge::kClassName, "getDeviceInfo", "&model=desktop");
    }
    // The HTTP client is destroyed before the server, so no transfer is left without its other
    // end. The remaining singletons go too, or their user data, pictures and settings would reach
    // the next test.
    void TearDown() override {
        PubHttpRequestUtil::getInstance()->setDelegate(nullptr);
        engine::HttpClient::destroyInstance();
        testsupport::EngineTest::TearDown();
        engine::AudioEngine::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::ImageCache::destroyInstance();
        engine::Settings::destroyInstance();
        engine::FileUtils::destroyInstance();
        server.reset();
    }

    // The account, registered while the backend is well.
    void registerAccount() {
        // Lives only as long as this method, which is why the delegate is cleared again before the
        // return.
        nettest::RecordingListener listener;
        auto* net = PubHttpRequestUtil::getInstance();
        net->setDelegate(&listener);
        net->requestData("saveUserInfo");
        ASSERT_TRUE(testsupport::pumpMainThreadUntil([&] { return !listener.calls.empty(); }));
        net->setDelegate(nullptr);
        // The code is what submitAndWait types in later; without it there would be no verdict to
        // wait for.
        ASSERT_FALSE(P::getUserInvitationCode().empty());
    }

    // Pushes the invitation screen over an empty base scene, so that there is a scene below it to
    // return to, and runs one frame for the change to take effect. The result is null if the new
    // scene's first child is not that screen.
    InputInvitation* openEntry() {
        engine::Scene* base = engine::Scene::create();
        testsupport::show(base);
        engine::Scene* scene = InputInvitation::createScene();
        engine::Director::getInstance()->pushScene(scene);
        testsupport::frame();
        return dynamic_cast<InputInvitation*>(scene->getChildren().at(0));
    }
    // Texts of the message boxes directly under the screen, in child order. Tests compare the
    // whole list, so a second box counts as a failure as well.
    static std::vector<std::string> boxes(engine::Node* screen) {
        std::vector<std::string> shown;
        for (engine::Node* child : screen->getChildren())
            if (auto* box = dynamic_cast<PubPopWinLayer*>(child)) shown.push_back(box->getWinInfo().message);
        return shown;
    }
    static void closeBoxes(engine::Node* screen) {
        // Walks a copy, because removing a box changes the screen's own list of children.
        for (engine::Node* child : std::vector<engine::Node*>(screen->getChildren()))
            if (dynamic_cast<PubPopWinLayer*>(child)) child->removeFromParent();
    }
    // Submits the code and runs frames until a message box shows, as the
    // player would wait; false when none comes within the time.
    bool submitAndWait(InputInvitation* entry, std::chrono::milliseconds within = std::chrono::seconds(10)) {
        entry->getField()->setString(P::getUserInvitationCode());
        testsupport::tap(entry->getChildByTag(InputInvitation::kSubmitTag));
        return testsupport::pumpMainThreadUntil(
            [&] {
                // Frames run inside the condition because pumping alone does not draw or update
                // the screen; the network answer and the box both get their turn on each pass.
                testsupport::frame();
                return !boxes(entry).empty();
            },
            within);
    }

    testsupport::TempDir dir;
    testsupport::FakeHost host;
    std::unique_ptr<testsupport::DevServerProcess> server;
};

TEST_F(BackendFaultTest, EachFaultShowsTheBusyTextAndTheNextSubmitAfterRecoveryIsAnswered) {
    registerAccount();
    InputInvitation* entry = openEntry();
    struct Case {
        const char* name;
        const char* mode;  // null: the backend is stopped
        int delayMs;
    };
    // The last case has no fault but a delay of 4000 ms, twice the 2000 ms the client is set to
    // wait, so its answer counts as lost.
    const Case cases[] = {
        {"stopped", nullptr, 0},
        {"HTTP 500", "500", 0},
        {"malformed JSON", "malformed", 0},
        {"slower than the client waits", "none", 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A box left from the round before would end the next wait at once, with the old text.
        closeBoxes(entry);
        if (c.mode)
            ASSERT_TRUE(server->setFault(c.mode, c.delayMs));
        else
            ASSERT_TRUE(server->stop());
        ASSERT_TRUE(submitAndWait(entry)) << "no message box: the screen hangs";
        EXPECT_EQ(boxes(entry), std::vector<std::string>{kBusy});
        EXPECT_EQ(P::getUserGoldCoin(), 0);

        // Ends the fault, or starts the stopped server again. The client's settings are not
        // written anew, so the server has to come back on the port it had.
        if (c.mode)
            ASSERT_TRUE(server->setFault("none"));
        else
            ASSERT_TRUE(server->restart()) << server->error();
        closeBoxes(entry);
        ASSERT_TRUE(submitAndWait(entry));
        EXPECT_EQ(boxes(entry), std::vector<std::string>{kOwnCode});
    }
    // The server's own log shows that the submit reached it and was answered with 500, so the busy
    // text did not come from a connection that failed.
    EXPECT_NE(server->output().find("saveInvitationV2 500 fault 500"), std::string::npos) << server->output();
}

TEST_F(BackendFaultTest, ASlowAnswerArrivesLateAndTheSubmitWaitsForIt) {
    registerAccount();
    InputInvitation* entry = openEntry();
    // 800 ms is well under the 2000 ms limit, so this answer is late but not lost, and the
    // server's verdict is expected, not the busy text.
    ASSERT_TRUE(server->setFault("none", 800));
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(submitAndWait(entry));
    // Only the lower bound is checked: a box shown sooner would mean that the screen did not wait
    // for the answer. How much longer it takes depends on the machine.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(800));
    EXPECT_EQ(boxes(entry), std::vector<std::string>{kOwnCode});
}

TEST_F(BackendFaultTest, TheAccountSurvivesEveryFaultAndIsRefreshedOnceTheBackendIsBack) {
    registerAccount();
    const std::string code = P::getUserInvitationCode();
    const int userId = P::getUserID();
    auto* net = PubHttpRequestUtil::getInstance();
    nettest::RecordingListener listener;
    net->setDelegate(&listener);
    for (const char* mode : {"500", "malformed"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(server->setFault(mode));
        // Emptied in each round, so that the wait ends with the notice for this fault and not the
        // one before.
        listener.calls.clear();
        net->requestData("saveUserInfo");
        ASSERT_TRUE(testsupport::pumpMainThreadUntil([&] { return !listener.calls.empty(); }));
        // A broken answer stores nothing over what the last good one stored.
        EXPECT_EQ(P::getUserInvitationCode(), code);
        EXPECT_EQ(P::getUserID(), userId);
        EXPECT_EQ(P::getUserGoldCoin(), 0);
    }
    // A request to a stopped backend is lost and tells nobody; the one after the restart is answered.
    ASSERT_TRUE(server->stop());
    listener.calls.clear();
    net->requestData("saveUserInfo");
    ASSERT_TRUE(server->restart()) << server->error();
    // Blanked so that the code compared at the end must come from the answer after the restart.
    // That it equals the old one, with the same user id, shows that the server still knows the
    // account.
    P::setUserInvitationCode("");
    net->requestData("saveUserInfo");
    ASSERT_TRUE(testsupport::pumpMainThreadUntil([&] { return !listener.calls.empty(); }));
    // Two requests were sent since the list was emptied, but only the second has given a notice.
    EXPECT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(P::getUserInvitationCode(), code);
    EXPECT_EQ(P::getUserID(), userId);
}

}  // namespace
