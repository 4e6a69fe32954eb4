// A new player's start as the shipped start script plays it headless
// against the local backend, and the start after it on the same folder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "core/AppCommentUtil.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/DevServerProcess.h"
#include "support/Pixels.h"
#include "support/TempDir.h"

namespace {

class StartRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::DevServerProcess::Options options;
        options.binary = ZQFZ_DEVSERVER_PATH;
        // The game dates its check-in by the machine's clock; the backend must agree on the day.
        options.fixedTime = static_cast<int64_t>(std::time(nullptr));
        server = std::make_unique<testsupport::DevServerProcess>(options);
        ASSERT_TRUE(server->started()) << server->error();
        writable = dir.path() + "writable/";
    }
    void TearDown() override {
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
    }

    // Runs the desktop host headless in the temporary folder, pointed at the local backend.
    int host(const std::string& args) {
        const std::string command =
            "cd '" + dir.path() + "' && ZQFZ_SERVER_HOST=127.0.0.1 ZQFZ_API_PORT=" +
            std::to_string(server->port("api")) + " ZQFZ_PICTURE_PORT=" + std::to_string(server->port("pictures")) +
            " ZQFZ_PAGES_PORT=" + std::to_string(server->port("pages")) + " SDL_AUDIODRIVER=dummy '" +
            ZQFZ_DESKTOP_PATH + "' --headless --writable '" + writable + "' " + args + " >>host.log 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The player state the host left behind.
    engine::UserDefault* stored() {
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(writable);
        return engine::UserDefault::getInstance();
    }
    std::string log() const { return engine::FileUtils::getInstance()->getStringFromFile(dir.path() + "host.log"); }

    // The hub at its top, undimmed: a cream cell where the welcome screen shows only its green background.
    static bool showsTheHub(const std::string& shot) {
        testsupport::PixelImage picture = testsupport::PixelImage::load(shot);
        if (picture.empty()) return false;
        const engine::Color4B cell = picture.at(picture.width() / 5, picture.height() * 495 / 1568);
        return cell.r > cell.g + 5 && cell.r > 200;
    }
    static bool dimmed(const std::string& shot) {
        testsupport::PixelImage picture = testsupport::PixelImage::load(shot);
        const engine::Color4B corner = picture.at(4, picture.height() - 4);
        return corner.r + corner.g + corner.b < 300;
    }

    testsupport::TempDir dir;
    std::string writable;
    std::unique_ptr<testsupport::DevServerProcess> server;
};

TEST_F(StartRunTest, FirstStartReachesTheHubWithTheCheckInAndAnAccountAndTheNextStartGoesStraightThere) {
    ASSERT_EQ(host("--seconds 0.5 --script '" + std::string(ZQFZ_SOURCE_DIR) + "/desktop/start-run.txt'"), 0)
        << log();
    for (const char* shot : {"start_consent.png", "start_hub.png", "start_checkin_double.png", "start_video.png",
                             "start_doubled.png"})
        EXPECT_FALSE(testsupport::PixelImage::load(dir.path() + shot).empty()) << shot;
    EXPECT_TRUE(dimmed(dir.path() + "start_consent.png"));
    EXPECT_TRUE(dimmed(dir.path() + "start_hub.png"));  // the check-in over the hub
    EXPECT_EQ(log().find("still in flight"), std::string::npos) << log();

    engine::UserDefault* state = stored();
    EXPECT_TRUE(state->getBoolForKey("agreeSecret"));
    const int userId = state->getIntegerForKey("userid");
    EXPECT_GT(userId, 0);
    EXPECT_EQ(state->getStringForKey("lastSigninDate"), AppCommentUtil::getCurrentDate());
    // 30 for the day's check-in and 30 times the drawn factor (2 to 4) for the video.
    const int coins = state->getIntegerForKey("userGoldCoin");
    EXPECT_TRUE(coins == 90 || coins == 120 || coins == 150) << coins;
    engine::UserDefault::destroyInstance();

    // The next start: no popup, the welcome screen until 3 s, then the hub without the check-in.
    ASSERT_EQ(host("--seconds 2.9 --screenshot early.png"), 0) << log();
    EXPECT_FALSE(dimmed(dir.path() + "early.png"));
    EXPECT_FALSE(showsTheHub(dir.path() + "early.png"));
    {
        std::ofstream script(dir.path() + "again.txt");
        script << "wait 3.1\nsettle 10\n";
    }
    ASSERT_EQ(host("--seconds 0 --script again.txt --screenshot again.png"), 0) << log();
    EXPECT_TRUE(showsTheHub(dir.path() + "again.png"));
    EXPECT_FALSE(dimmed(dir.path() + "again.png"));
    state = stored();
    EXPECT_EQ(state->getIntegerForKey("userid"), userId);
    EXPECT_EQ(state->getIntegerForKey("userGoldCoin"), coins);  // the backend's balance agrees
}

// A later start that ends while the base data is still on its way from a
// slow backend: the host cancels the transfer and returns cleanly (under the
// sanitizers too) instead of leaving a thread to deliver into what exit is
// tearing down.
TEST_F(StartRunTest, ALaterStartEndingWhileTheBackendIsSlowCancelsItsRequestAndExitsCleanly) {
    engine::UserDefault* state = stored();
    state->setBoolForKey("agreeSecret", true);
    ASSERT_TRUE(state->flush());
    engine::UserDefault::destroyInstance();
    ASSERT_TRUE(server->setFault("none", 1500));

    ASSERT_EQ(host("--seconds 0.5"), 0) << log();
    EXPECT_NE(log().find("http request \"basedata\" failed: transfer cancelled"), std::string::npos) << log();
}

}  // namespace
