// A player's first idiom-chain level, played by the desktop host headless
// against the local backend in cash mode: consent, the hub, the chain, the
// level's candidates by their characters, the pass screen with its coin
// popup, an explanation, next. Afterwards the backend holds the reward and
// the new level.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "app/AppConstants.h"
#include "core/HostActivityBridge.h"
#include "core/PubUserDefaultUtil.h"
#include "data/DataConstants.h"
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
#include "support/ScriptedHttp.h"
#include "support/TempDir.h"

namespace {

std::map<std::string, std::string> readPairs(const std::string& path) {
    std::map<std::string, std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

class ChainSessionTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        PubHttpRequestUtil::getInstance()->setDelegate(nullptr);
        engine::HttpClient::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::Settings::destroyInstance();
        testsupport::EngineTest::TearDown();
        engine::FileUtils::destroyInstance();
    }
    testsupport::TempDir dir;
};

TEST_F(ChainSessionTest, TheFirstLevelPaysNinetyCoinsAndLeadsToLevelTwo) {
    testsupport::DevServerProcess::Options options;
    options.binary = ZQFZ_DEVSERVER_PATH;
    testsupport::DevServerProcess server(options);
    ASSERT_TRUE(server.started()) << server.error();

    const std::string out = std::string(ZQFZ_TEST_OUTPUT_DIR) + "/";
    const std::string writable = dir.path() + "writable/";
    std::ostringstream command;
    command << "cd '" << out << "' && ZQFZ_SERVER_HOST=127.0.0.1 ZQFZ_API_PORT=" << server.port("api")
            << " ZQFZ_PICTURE_PORT=" << server.port("pictures") << " ZQFZ_PAGES_PORT=" << server.port("pages")
            << " SDL_AUDIODRIVER=dummy '" << ZQFZ_DESKTOP_PATH
            << "' --headless --seed 1 --seconds 1 --script '" << ZQFZ_SOURCE_DIR
            << "/desktop/chain-session.txt' --writable '" << writable << "' > '" << dir.path()
            << "desktop.log' 2>&1";
    const int status = std::system(command.str().c_str());
    std::ifstream logFile(dir.path() + "desktop.log");
    const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
    for (const char* shot :
         {"chain_session_tutorial.png", "chain_session_solved.png", "chain_session_pass.png",
          "chain_session_explanation.png", "chain_session_level2.png"})
        EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(out + shot)) << shot;

    // Ask the backend as the same device would, with a client of our own.
    const auto device = readPairs(writable + "desktop_device.txt");
    ASSERT_FALSE(device.at("uuid").empty());
    testsupport::FakeHost host;
    host.returns(HostActivityBridge::kClassName, "getOpenUUIDValue", device.at("uuid"));
    host.returns(HostActivityBridge::kClassName, "getAndroidIDValue", device.at("androidid"));
    host.returns(HostActivityBridge::kClassName, "getDeviceInfo", "&model=desktop");
    auto* settings = engine::Settings::getInstance();
    settings->set("server_host", "127.0.0.1");
    settings->set("api_port", std::to_string(server.port("api")));
    AppConstants::load();
    engine::FileUtils::getInstance()->setWritablePath(dir.path());
    std::string error;
    ASSERT_TRUE(testsupport::buildFixtureDb(
        dir.path() + DB_FILE_NAME,
        std::string(testsupport::contentSchemaSql()) + "insert into db_version values('database','1.0.0');",
        &error))
        << error;
    nettest::RecordingListener listener;
    auto* net = PubHttpRequestUtil::getInstance();
    net->setDelegate(&listener);
    net->requestData("saveUserInfo");
    ASSERT_TRUE(testsupport::pumpMainThreadUntil([&] { return !listener.calls.empty(); }));
    EXPECT_EQ(PubUserDefaultUtil::getUserGoldCoin(), 90);
    EXPECT_EQ(PubUserDefaultUtil::getUserJLLevelID(), 2);

    net->requestData("getGoldcoinRecord");
    ASSERT_TRUE(testsupport::pumpMainThreadUntil([&] { return listener.calls.size() >= 2; }));
    const auto& events = listener.goldcoins.list;
    const auto pass = std::find_if(events.begin(), events.end(), [](const GoldcoinEventInfo& e) {
        return e.goldcoin == 90 && e.levelid == 1 && e.leveltype == 1 && e.event_id == 0 &&
               e.event_name == "成语接龙过关奖励";
    });
    EXPECT_NE(pass, events.end()) << events.size() << " events";
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(listener.goldcoins.totaytotalgold, 90);
}

}  // namespace
