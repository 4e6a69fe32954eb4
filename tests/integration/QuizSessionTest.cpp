// The brain quiz against the local backend over loopback: pictures and songs
// from its picture store, in this process and in headless runs of the
// desktop host.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/AppConstants.h"
#include "core/HostActivityBridge.h"
#include "core/PubUserDefaultUtil.h"
#include "data/DataConstants.h"
#include "data/PubDBDataAccess.h"
#include "data/PubDBUtil.h"
#include "engine/base/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Random.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/ImageCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "hub/QozCaiPlay.h"
#include "hub/QozCaiPlayManager.h"
#include "modes/common/CaiBoxControlButton.h"
#include "net/PubHttpRequestUtil.h"
#include "net/RecordingListener.h"
#include "support/DevServerProcess.h"
#include "support/EngineHarness.h"
#include "support/FakeHost.h"
#include "support/FixtureDb.h"
#include "support/ScriptedHttp.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using P = PubUserDefaultUtil;

namespace {

// These category ids go to open(), and kAnimals is also compared with the leveltype of the coin
// event on the server, so they have to match the ids in the shipped database.
constexpr int kAnimals = 3;  // 看图识动物, pictures under qoz/dongwu/
constexpr int kSongs = 4;    // 听歌识曲, songs under qoz/gequ/
// The shipped animals' first three pictures, and a song's first two songs.
const char* const kAnimalFiles[] = {"qoz/dongwu/dongwu_02.png", "qoz/dongwu/dongwu_03.png",
                                    "qoz/dongwu/dongwu_04.png"};
// The order in both arrays matters. Index 0 is the file the first level needs, and index 1 is the
// one the tests expect to arrive ahead of the second level.
const char* const kSongFiles[] = {"qoz/gequ/gequ_01.mp3", "qoz/gequ/gequ_02.mp3"};

// The shipped media, as the picture store serves it.
void copyMedia(const std::string& to, const std::vector<std::string>& leaveOut = {}) {
    // Paths are taken relative to the media folder, so the subfolders come out the same under the
    // target. An entry of leaveOut must equal that relative path exactly, as
    // "qoz/dongwu/dongwu_02.png" does.
    for (const auto& entry : fs::recursive_directory_iterator(ZQFZ_MEDIA_DIR)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = fs::relative(entry.path(), ZQFZ_MEDIA_DIR).string();
        if (std::find(leaveOut.begin(), leaveOut.end(), relative) != leaveOut.end()) continue;
        // copy_file does not create missing parent folders, so they are made first.
        fs::create_directories(fs::path(to) / fs::path(relative).parent_path());
        // Overwriting is needed because the retry test copies into the same store twice; without
        // it the second pass would throw at the first file already there.
        fs::copy_file(entry.path(), fs::path(to) / relative, fs::copy_options::overwrite_existing);
    }
}

// Splits at the first '=', so "a=b=c" gives the key a with the value "b=c". Lines without '=' are
// skipped, a repeated key keeps its last value, and a file that cannot be opened gives an empty
// map.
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

// Tests call startServer() before startGame() or runDesktop(), since both ask the server object
// for its ports, and open() only after startGame().
class QuizSessionTest : public testsupport::EngineTest {
protected:
    // The delegates are cleared first because a test may have set a listener that lived on its own
    // stack and is gone by now. The singletons are then destroyed so that ports, paths and cached
    // pictures do not carry over into the next test. The server goes last, after the HTTP client
    // that talks to it.
    void TearDown() override {
        auto* net = PubHttpRequestUtil::getInstance();
        net->setDelegate(nullptr);
        net->setFileLoadDelegate(nullptr);
        testsupport::EngineTest::TearDown();
        engine::HttpClient::destroyInstance();
        engine::AudioEngine::destroyInstance();
        engine::ImageCache::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::Settings::destroyInstance();
        engine::FileUtils::destroyInstance();
        server.reset();
    }

    // The media is copied after the start because the folder is asked of the started server. A
    // failed ASSERT here leaves only this helper, not the test that called it.
    void startServer(std::vector<std::string> extraArgs = {}, const std::vector<std::string>& leaveOut = {}) {
        testsupport::DevServerProcess::Options options;
        options.binary = ZQFZ_DEVSERVER_PATH;
        options.extraArgs = std::move(extraArgs);
        server = std::make_unique<testsupport::DevServerProcess>(options);
        ASSERT_TRUE(server->started()) << server->error();
        copyMedia(server->mediaDir(), leaveOut);
    }

    // The game in this process: the shipped content in a fresh writable folder, talking to the server.
    void startGame() {
        // The ports belong to this one server instance, so they are read from it each time and put
        // into Settings ahead of AppConstants::load().
        auto* settings = engine::Settings::getInstance();
        settings->set("server_host", "127.0.0.1");
        settings->set("api_port", std::to_string(server->port("api")));
        settings->set("picture_port", std::to_string(server->port("pictures")));
        settings->set("pages_port", std::to_string(server->port("pages")));
        AppConstants::load();
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(std::string(ZQFZ_RES_DIR) + "/");
        files->setSearchPaths({});
        // The writable folder is a temporary one, so no picture, song or progress from another run
        // can satisfy a test.
        files->setWritablePath(dir.path());
        PubDBUtil::getInstance()->initDB();
        // A fixed seed keeps random choices the same from run to run.
        engine::Random::seed(3);
    }

    // createScene() takes no argument, so the category has to be in the manager before the scene
    // is built. The screen is then found as the first child of the running scene; play becomes
    // null if that child is of another type.
    QozCaiPlay* open(int categoryId) {
        QozCaiPlayManager::getInstance()->setSubjectCateInfo(
            PubDBDataAccess::getInstance()->getSubjectCateInfo(categoryId));
        testsupport::show(QozCaiPlay::createScene());
        play =
            dynamic_cast<QozCaiPlay*>(engine::Director::getInstance()->getRunningScene()->getChildren()[0]);
        return play;
    }
    // Frames until the condition holds, the answers of the server coming in between.
    bool runUntil(const std::function<bool()>& pred) {
        // Draws one frame before each check of the condition, so that the screen can react to
        // answers that have come in. The result has to be checked by the caller, as a wait that
        // gives up returns false.
        return testsupport::pumpMainThreadUntil([&] {
            testsupport::frame();
            return pred();
        });
    }
    // Used together with has(): a file being there does not by itself mean that no transfer is
    // still running.
    bool idle() const { return engine::HttpClient::getInstance()->requestsInFlight() == 0; }
    std::string status() const {
        auto* label = dynamic_cast<engine::Label*>(play->getChildByTag(QuizMedia::kStatusTag));
        return label ? label->getString() : "<none>";
    }
    // False both for a node that is missing and for one that is there but hidden.
    bool shown(int tag) const {
        engine::Node* v = play->getChildByTag(tag);
        return v && v->isVisible();
    }
    // The two strings are simply joined, which relies on dir.path() ending in a slash.
    bool has(const std::string& relative) const { return fs::exists(dir.path() + relative); }
    // Taps the answer piece by piece in its own order. For each piece the scan starts again at box
    // 0 and takes the first visible box with that text, so it sees the board as the previous tap
    // left it.
    void solve() {
        for (const std::string& piece :
             QozCaiPlayManager::answerPieces(QozCaiPlayManager::getInstance()->getCurrLevelInfo())) {
            CaiBoxControlButton* found = nullptr;
            for (int i = 0; i < CaiPlayBoard::kCandidates && !found; ++i) {
                CaiBoxControlButton* c = play->candidateBox(i);
                if (c && c->isVisible() && c->getWordText() == piece) found = c;
            }
            // Without a matching box this leaves solve() only; the calling test goes on and fails
            // at its own check for the pass screen.
            ASSERT_NE(found, nullptr) << piece;
            testsupport::tap(found);
        }
    }

    // The desktop host headless on a script, in the test output folder; its log.
    std::string runDesktop(const std::string& script, const std::string& writable, int* status) {
        // The working folder is the test output folder, which is where the tests look for the
        // screenshots. The ports are passed as environment variables for this one command, and the
        // paths are quoted for the shell. The call blocks until the host ends, and status receives
        // the raw wait status, to be read with WIFEXITED and WEXITSTATUS.
        std::ostringstream command;
        command << "cd '" << ZQFZ_TEST_OUTPUT_DIR
                << "' && ZQFZ_SERVER_HOST=127.0.0.1 ZQFZ_API_PORT=" << server->port("api")
                << " ZQFZ_PICTURE_PORT=" << server->port("pictures")
                << " ZQFZ_PAGES_PORT=" << server->port("pages") << " SDL_AUDIODRIVER=dummy '"
                << ZQFZ_DESKTOP_PATH << "' --headless --seed 1 --seconds 1 --script '" << script
                << "' --writable '" << writable << "' > '" << dir.path() << "desktop.log' 2>&1";
        *status = std::system(command.str().c_str());
        // The host has ended by now, so the log is complete; callers print it when the run failed.
        std::ifstream logFile(dir.path() + "desktop.log");
        return std::string((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    }
    // A script that consents, leaves the check-in and opens the animals, then the given lines.
    std::string openingScript(const std::string& name, const std::string& then) {
        // Copies the full session script up to and including the line that opens the animals, so
        // both scripts share the same opening. The comparison is exact: if that line were reworded
        // in the script, the whole session would be copied before the extra lines.
        std::ifstream in(std::string(ZQFZ_SOURCE_DIR) + "/desktop/quiz-session.txt");
        std::string line, text;
        while (std::getline(in, line)) {
            text += line + "\n";
            if (line == "taptext 看图识动物") break;
        }
        const std::string path = dir.path() + name;
        // The temporary stream closes at the end of this statement, so the script is fully written
        // before its path is handed out.
        std::ofstream(path) << text << then;
        return path;
    }

    // Declared before the server, so the folder is destroyed after it.
    testsupport::TempDir dir;
    std::unique_ptr<testsupport::DevServerProcess> server;
    // Borrowed from the running scene and not owned here; it must not be used after the scene is
    // replaced.
    QozCaiPlay* play = nullptr;
};

TEST_F(QuizSessionTest, APictureIsFetchedShownAnsweredAndTheNextFetchedAhead) {
    startServer();
    startGame();
    open(kAnimals);
    ASSERT_TRUE(runUntil([&] { return shown(QuizMedia::kPictureTag); }));
    EXPECT_EQ(status(), "");
    // The second picture arrives while the first level is still unanswered, which shows that it
    // was fetched ahead. Waiting for idle() as well makes sure no transfer is under way when the
    // sizes are compared.
    ASSERT_TRUE(runUntil([&] { return has(kAnimalFiles[1]) && idle(); }));
    EXPECT_EQ(fs::file_size(dir.path() + kAnimalFiles[0]),
              fs::file_size(server->mediaDir() + "/" + kAnimalFiles[0]));
    solve();
    // Gives the board time after the last tap to bring up the pass screen.
    testsupport::advance(0.6);
    ASSERT_NE(play->getChildByTag(CaiPlayBoard::kPassScreenTag), nullptr);
}

TEST_F(QuizSessionTest, AMissingPictureFailsAndTheRetryShowsItOnceItIsBack) {
    // Only the first picture is held back; everything else is in the store.
    startServer({}, {kAnimalFiles[0]});
    startGame();
    open(kAnimals);
    ASSERT_TRUE(runUntil([&] { return status() == QuizMedia::kFailedText; }));
    EXPECT_FALSE(shown(QuizMedia::kPictureTag));

    // Adds the missing picture while the server keeps running; the other files are overwritten
    // with the same content.
    copyMedia(server->mediaDir());
    // The retry button is a child of the status label, so it can be reached only through that
    // label.
    testsupport::tap(play->getChildByTag(QuizMedia::kStatusTag)->getChildByTag(QuizMedia::kRetryTag));
    ASSERT_TRUE(runUntil([&] { return shown(QuizMedia::kPictureTag); }));
    EXPECT_EQ(status(), "");
}

TEST_F(QuizSessionTest, JunkServedInThePicturesPlaceEndsInTheFailedState) {
    startServer();
    // Written after startServer() has filled the store, so it replaces the real picture. The file
    // can be fetched like any other, and it is the content that has to be refused.
    std::ofstream(server->mediaDir() + "/" + kAnimalFiles[0]) << "<html><body>maintenance</body></html>";
    startGame();
    open(kAnimals);
    ASSERT_TRUE(runUntil([&] { return status() == QuizMedia::kFailedText; }));
    EXPECT_FALSE(shown(QuizMedia::kPictureTag));
    EXPECT_FALSE(has(kAnimalFiles[0]));  // fetched anew by the retry
}

TEST_F(QuizSessionTest, ASongPlaysFromTheWritableFolderAndStopsAtThePass) {
    startServer();
    startGame();
    open(kSongs);
    auto* audio = engine::AudioEngine::getInstance();
    ASSERT_TRUE(runUntil([&] { return shown(QuizMedia::kPlayTag); }));
    const std::string local = dir.path() + kSongFiles[0];
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(audio->playedMusic().empty());
    EXPECT_EQ(audio->playedMusic().back(), local);
    // On a machine without an audio device only the request to play is recorded, so the checks on
    // the loaded and playing music are left out there.
    if (audio->isDeviceOpen()) {
        EXPECT_EQ(audio->loadedMusicPath(), local);
        EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    }
    ASSERT_TRUE(runUntil([&] { return has(kSongFiles[1]) && idle(); }));
    solve();
    testsupport::advance(0.6);
    ASSERT_NE(play->getChildByTag(CaiPlayBoard::kPassScreenTag), nullptr);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    const auto record = audio->record();
    // Both searches run from the newest event backwards, so a smaller distance means a later
    // event. With a record of play, then stop, the stop is at 0 and the play at 1, and 0 < 1
    // passes. With no stop at all the search ends at rend(), the largest distance, and the check
    // fails.
    const auto lastPlay = std::find_if(record.rbegin(), record.rend(), [](const auto& e) {
        return e.kind == engine::AudioEngine::EventKind::PlayMusic;
    });
    const auto lastStop = std::find_if(record.rbegin(), record.rend(), [](const auto& e) {
        return e.kind == engine::AudioEngine::EventKind::StopMusic;
    });
    EXPECT_LT(lastStop - record.rbegin(), lastPlay - record.rbegin());  // stopped after it last started
}

TEST_F(QuizSessionTest, TheDesktopPlaysAPictureAndASongAndTheServerKeepsTheLevel) {
    startServer();
    // A subfolder of its own for the desktop, so that startGame() below, which writes to dir
    // itself, finds none of its files.
    const std::string writable = dir.path() + "writable/";
    int status = 0;
    const std::string log =
        runDesktop(std::string(ZQFZ_SOURCE_DIR) + "/desktop/quiz-session.txt", writable, &status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
    const std::string out = std::string(ZQFZ_TEST_OUTPUT_DIR) + "/";
    for (const char* shot :
         {"quiz_session_picture.png", "quiz_session_pass.png", "quiz_session_coin.png",
          "quiz_session_level2.png", "quiz_session_song.png", "quiz_session_song_pass.png"})
        EXPECT_TRUE(fs::exists(out + shot)) << shot;
    // The third picture is expected too: once the session has reached level 2, the picture after
    // it is fetched ahead.
    for (const char* file : kAnimalFiles) EXPECT_TRUE(fs::exists(writable + file)) << file;
    for (const char* file : kSongFiles) EXPECT_TRUE(fs::exists(writable + file)) << file;

    // The same device asks the server: the level and the coins are kept there.
    const auto device = readPairs(writable + "desktop_device.txt");
    testsupport::FakeHost host;
    host.returns(HostActivityBridge::kClassName, "getOpenUUIDValue", device.at("uuid"));
    host.returns(HostActivityBridge::kClassName, "getAndroidIDValue", device.at("androidid"));
    host.returns(HostActivityBridge::kClassName, "getDeviceInfo", "&model=desktop");
    startGame();
    nettest::RecordingListener listener;
    auto* net = PubHttpRequestUtil::getInstance();
    net->setDelegate(&listener);
    net->requestData("saveUserInfo");
    ASSERT_TRUE(testsupport::pumpMainThreadUntil([&] { return !listener.calls.empty(); }));
    EXPECT_EQ(P::getUserGoldCoin(), 10);
    EXPECT_EQ(P::getUserLevelId("kantushidongwu"), 1);  // a fresh folder knows nothing yet
    // Brings the levels kept on the server into the empty local state; passing level 1 on the
    // desktop shows up here as level 2.
    net->initData();
    ASSERT_TRUE(testsupport::pumpMainThreadUntil([] { return P::getUserLevelId("kantushidongwu") == 2; }));
    EXPECT_EQ(P::getUserLevelId("tinggeshiqu"), 1);

    net->requestData("getGoldcoinRecord");
    // The list is not cleared after the account request, so its entry still counts and the wait is
    // for at least two.
    ASSERT_TRUE(testsupport::pumpMainThreadUntil([&] { return listener.calls.size() >= 2; }));
    const auto& events = listener.goldcoins.list;
    // One event of 10 coins accounts for the whole balance of 10 checked above; the ASSERT also
    // guards the index below.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].goldcoin, 10);
    EXPECT_EQ(events[0].levelid, 1);
    EXPECT_EQ(events[0].leveltype, kAnimals);
    EXPECT_EQ(events[0].event_id, 0);
    EXPECT_EQ(events[0].event_name, "看图识动物过关奖励");
}

TEST_F(QuizSessionTest, TheDesktopShowsALatePictureLoadingAndAMissingOneFailed) {
    struct Case {
        const char* shot;
        std::vector<std::string> serverArgs;
        std::vector<std::string> leaveOut;
    };
    // The delay has to outlast the script's "wait 1", or the first shot would show the picture
    // instead of the loading state.
    const Case cases[] = {
        {"quiz_session_loading.png", {"--media-delay", "3000"}, {}},
        {"quiz_session_failed.png", {}, {kAnimalFiles[0]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        startServer(c.serverArgs, c.leaveOut);
        const std::string script =
            openingScript("quiz-open.txt", std::string("wait 1\nshot ") + c.shot + "\n");
        int status = 0;
        // Each case gets its own writable folder, so a picture saved in one cannot be found in the
        // other.
        const std::string log = runDesktop(script, dir.path() + "w-" + c.shot + "/", &status);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
        EXPECT_TRUE(fs::exists(std::string(ZQFZ_TEST_OUTPUT_DIR) + "/" + c.shot));
        // Stops this server before the next case starts one; otherwise the new one would be
        // started while the old one still ran.
        server.reset();
    }
}

}  // namespace
