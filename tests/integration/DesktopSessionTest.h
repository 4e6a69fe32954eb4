/*
 * Joins two processes through one backend: the desktop program plays a script as a child process,
 * then the test process queries the same server with its own network code. The link between them
 * is the identity file the program leaves in its writable folder, which makes the backend see the
 * same account twice. A test checks that the server started, calls play, then askAsTheDevice, and
 * finally reads the player state and the listener.
 */
#pragma once

// A shipped headless script played by the desktop host against the local
// backend, and the backend asked afterwards as the same device would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "app/AppConstants.h"
#include "core/HostActivityBridge.h"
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

namespace sessiontest {

// Splits at the first equals sign, so "a=b=c" gives key "a" with value "b=c". Lines without one
// are skipped, a repeated key keeps its last value, and a file that cannot be opened gives an
// empty map.
inline std::map<std::string, std::string> readPairs(const std::string& path) {
    std::map<std::string, std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

class DesktopSessionTest : public testsupport::EngineTest {
protected:
    // Creates a new backend process for the test but does not check it; tests assert
    // server->started() themselves so that the error text is reported.
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        testsupport::DevServerProcess::Options options;
        options.binary = ZQFZ_DEVSERVER_PATH;
        server = std::make_unique<testsupport::DevServerProcess>(options);
    }
    // The delegate is cleared first because the request singleton outlives the listener, a member
    // of this fixture. Dropping the singletons afterwards keeps ports, player state and paths from
    // reaching the next test.
    void TearDown() override {
        PubHttpRequestUtil::getInstance()->setDelegate(nullptr);
        engine::HttpClient::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::Settings::destroyInstance();
        testsupport::EngineTest::TearDown();
        engine::FileUtils::destroyInstance();
    }

    std::string outputDir() const { return std::string(ZQFZ_TEST_OUTPUT_DIR) + "/"; }
    // Kept apart from dir.path(), which this process uses as its own writable folder, so the coins
    // a test reads come from the backend's answers and not from the store the program left behind.
    std::string writable() const { return dir.path() + "writable/"; }

    // Plays desktop/<script> headless with seed 1; screenshots land in the test output folder.
    bool play(const std::string& script, std::string& log) {
        std::ostringstream command;
        command << "cd '" << outputDir()
                << "' && ZQFZ_SERVER_HOST=127.0.0.1 ZQFZ_API_PORT=" << server->port("api")
                << " ZQFZ_PICTURE_PORT=" << server->port("pictures")
                << " ZQFZ_PAGES_PORT=" << server->port("pages") << " SDL_AUDIODRIVER=dummy '"
                << ZQFZ_DESKTOP_PATH << "' --headless --seed 1 --seconds 1 --script '" << ZQFZ_SOURCE_DIR
                << "/desktop/" << script << "' --writable '" << writable() << "' > '" << dir.path()
                << "desktop.log' 2>&1";
        // Blocks until the program ends, so the log is complete when read, and it is filled in on
        // failure too. The exit code has meaning only after WIFEXITED confirms a normal exit.
        const int status = std::system(command.str().c_str());
        std::ifstream logFile(dir.path() + "desktop.log");
        log.assign(std::istreambuf_iterator<char>(logFile), std::istreambuf_iterator<char>());
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Asks the backend for the account and the coin records with a client of
    // our own, as the device of the session; the answers land in the player
    // state and in `listener`.
    void askAsTheDevice() {
        // Needs a finished play, since a missing key makes at() throw. The fatal assertions here
        // require a void return type.
        const auto device = readPairs(writable() + "desktop_device.txt");
        ASSERT_FALSE(device.at("uuid").empty());
        host.returns(HostActivityBridge::kClassName, "getOpenUUIDValue", device.at("uuid"));
        host.returns(HostActivityBridge::kClassName, "getAndroidIDValue", device.at("androidid"));
        host.returns(HostActivityBridge::kClassName, "getDeviceInfo", "&model=desktop");
        auto* settings = engine::Settings::getInstance();
        // Host and port have to be in the settings before AppConstants::load runs, and both before
        // the first request.
        settings->set("server_host", "127.0.0.1");
        settings->set("api_port", std::to_string(server->port("api")));
        AppConstants::load();
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
        std::string error;
        ASSERT_TRUE(testsupport::buildFixtureDb(dir.path() + DB_FILE_NAME,
                                                std::string(testsupport::contentSchemaSql()) +
                                                    "insert into db_version values('database','1.0.0');",
                                                &error))
            << error;
        auto* net = PubHttpRequestUtil::getInstance();
        net->setDelegate(&listener);
        net->requestData("saveUserInfo");
        ASSERT_TRUE(testsupport::pumpMainThreadUntil([&] { return !listener.calls.empty(); }));
        // Sent only after the first request has been answered, so the second recorded call marks
        // the end of the exchange.
        net->requestData("getGoldcoinRecord");
        ASSERT_TRUE(testsupport::pumpMainThreadUntil([&] { return listener.calls.size() >= 2; }));
    }

    testsupport::TempDir dir;
    std::unique_ptr<testsupport::DevServerProcess> server;
    testsupport::FakeHost host;
    nettest::RecordingListener listener;
};

}  // namespace sessiontest
