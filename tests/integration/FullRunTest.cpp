// The shipped play-through (desktop/full-run.txt), played by the desktop host
// headless against the local backend in cash mode on a fresh folder: what
// the backend recorded must match what the game stored. Then the same run
// killed with SIGKILL after each of its steps and started again on the same
// folder: nothing stored is lost and the restart comes up cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/PubUserDefaultUtil.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/DevServerProcess.h"
#include "support/TempDir.h"
#include "support/TestCertificates.h"

extern char** environ;

using P = PubUserDefaultUtil;

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The script's steps, each the lines from its "# step:" marker to the next.
struct Step {
    std::string name;
    std::string lines;
};
std::vector<Step> scriptSteps() {
    std::istringstream in(readText(std::string(ZQFZ_SOURCE_DIR) + "/desktop/full-run.txt"));
    std::vector<Step> steps;
    std::string line;
    const std::string marker = "# step: ";
    while (std::getline(in, line)) {
        if (line.rfind(marker, 0) == 0)
            steps.push_back({line.substr(marker.size()), ""});
        else if (!steps.empty())
            steps.back().lines += line + "\n";
    }
    return steps;
}

// What the game keeps in its store and what the backend keeps of the same player.
struct PlayerState {
    bool consent = false;
    int coins = 0;
    int chainLevel = 0;
    int checkIns = 0;
    // The picture idiom's level and those of the animal and song quizzes.
    int pictureLevel = 1, animalLevel = 1, songLevel = 1;
    bool operator==(const PlayerState& o) const {
        return consent == o.consent && coins == o.coins && chainLevel == o.chainLevel &&
               checkIns == o.checkIns && pictureLevel == o.pictureLevel && animalLevel == o.animalLevel &&
               songLevel == o.songLevel;
    }
};
std::ostream& operator<<(std::ostream& out, const PlayerState& s) {
    return out << "{consent " << s.consent << ", coins " << s.coins << ", level " << s.chainLevel
               << ", check-ins " << s.checkIns << ", picture " << s.pictureLevel << ", animals "
               << s.animalLevel << ", songs " << s.songLevel << "}";
}

const char* const kAnimals = "kantushidongwu";
const char* const kSongs = "tinggeshiqu";

struct CoinEvent {
    int goldcoin;
    int levelid;
    int leveltype;
    std::string name;
    bool operator==(const CoinEvent& o) const {
        return goldcoin == o.goldcoin && levelid == o.levelid && leveltype == o.leveltype && name == o.name;
    }
};
std::ostream& operator<<(std::ostream& out, const CoinEvent& e) {
    return out << e.goldcoin << " coins, level " << e.levelid << "/" << e.leveltype << ", " << e.name;
}

constexpr int kStartCoins = 3000;

class FullRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::DevServerProcess::Options options;
        options.binary = ZQFZ_DEVSERVER_PATH;
        // The game dates its check-in by the machine's clock; the backend must agree on the day.
        options.fixedTime = static_cast<int64_t>(std::time(nullptr));
        // WeChat's stand-in over HTTPS, for the login of the wallet hub.
        ASSERT_TRUE(certs.ok()) << certs.error();
        options.certFile = certs.certFile();
        options.keyFile = certs.keyFile();
        // A new account starts with the lowest cash-out tier's coins, so the run can take it.
        options.extraArgs = {"--start-coins", std::to_string(kStartCoins)};
        // The shipped quiz pictures and songs, which the run checks on the screen and in the speaker.
        options.mediaDir = ZQFZ_MEDIA_DIR;
        server = std::make_unique<testsupport::DevServerProcess>(options);
        ASSERT_TRUE(server->started()) << server->error();
        writable = dir.path() + "writable/";
    }
    void TearDown() override {
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
    }

    // The host's command line: headless, on the writable folder, pointed at the backend.
    std::vector<std::string> hostArgs(const std::string& script) const {
        return {ZQFZ_DESKTOP_PATH, "--headless", "--seed", "1", "--seconds", "0.5", "--script", script,
                "--writable", writable};
    }
    std::vector<std::string> hostEnv() const {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "ZQFZ_", 5) != 0) env.emplace_back(*e);
        env.push_back("ZQFZ_SERVER_HOST=127.0.0.1");
        env.push_back("ZQFZ_API_PORT=" + std::to_string(server->port("api")));
        env.push_back("ZQFZ_PICTURE_PORT=" + std::to_string(server->port("pictures")));
        env.push_back("ZQFZ_PAGES_PORT=" + std::to_string(server->port("pages")));
        env.push_back("ZQFZ_WX_API_HOST=127.0.0.1:" + std::to_string(server->port("wechat")));
        env.push_back("ZQFZ_HTTP_CA_FILE=" + certs.caFile());
        env.push_back("SDL_AUDIODRIVER=dummy");
        return env;
    }
    // Starts the host in `workDir` (where its screenshots go), its output appended to host.log.
    pid_t startHost(const std::string& script, const std::string& workDir,
                    const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = hostArgs(script), env = hostEnv();
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string log = dir.path() + "host.log";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : -1;
    }
    // Runs the host to its end; its exit status, or -1 when it did not exit normally.
    int runHost(const std::string& script, const std::string& workDir,
                const std::vector<std::string>& extra = {}) {
        const pid_t pid = startHost(script, workDir, extra);
        if (pid <= 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string log() const { return readText(dir.path() + "host.log"); }
    std::string writeScript(const std::string& name, const std::string& text) const {
        const std::string path = dir.path() + name;
        std::ofstream(path) << text;
        return path;
    }

    PlayerState stored() {
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(writable);
        PlayerState s;
        s.consent = P::isHaveAgreeSecret();
        s.coins = P::getUserGoldCoin();
        s.chainLevel = P::getUserJLLevelID();
        s.checkIns = P::getSigninCount();
        s.pictureLevel = P::getUserCaiLevelID();
        s.animalLevel = P::getUserLevelId(kAnimals);
        s.songLevel = P::getUserLevelId(kSongs);
        engine::UserDefault::destroyInstance();
        return s;
    }
    // Rows of the backend's state, as texts.
    using Rows = std::vector<std::vector<std::string>>;
    Rows query(const std::string& sql) {
        Rows rows;
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_open_v2(server->statePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                rows.emplace_back();
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    const unsigned char* text = sqlite3_column_text(st, i);
                    rows.back().push_back(text ? reinterpret_cast<const char*>(text) : "");
                }
            }
        } else {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return rows;
    }
    // The backend's record of the player's active account (consent is the game's alone).
    PlayerState recorded(std::vector<CoinEvent>* events = nullptr) {
        PlayerState s;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(server->statePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open the backend's state";
            sqlite3_close(db);
            return s;
        }
        auto each = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
            sqlite3_stmt* st = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
            while (sqlite3_step(st) == SQLITE_ROW) row(st);
            sqlite3_finalize(st);
        };
        int accounts = 0;
        each("select goldcoin, jl_levelid, cai_levelid from accounts where status = 1", [&](sqlite3_stmt* st) {
            ++accounts;
            s.coins = sqlite3_column_int(st, 0);
            s.chainLevel = sqlite3_column_int(st, 1);
            s.pictureLevel = sqlite3_column_int(st, 2);
        });
        each("select c.level_category, c.levelid from category_levels c, accounts a where a.status = 1 and "
             "c.userid = a.userid",
             [&](sqlite3_stmt* st) {
                 const std::string category = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                 if (category == kAnimals) s.animalLevel = sqlite3_column_int(st, 1);
                 if (category == kSongs) s.songLevel = sqlite3_column_int(st, 1);
             });
        EXPECT_LE(accounts, 1) << "one device, one active account";
        each("select count(*) from signins", [&](sqlite3_stmt* st) { s.checkIns = sqlite3_column_int(st, 0); });
        if (events)
            each("select goldcoin, levelid, leveltype, event_name from coin_events order by id",
                 [&](sqlite3_stmt* st) {
                     events->push_back({sqlite3_column_int(st, 0), sqlite3_column_int(st, 1),
                                        sqlite3_column_int(st, 2),
                                        reinterpret_cast<const char*>(sqlite3_column_text(st, 3))});
                 });
        sqlite3_close(db);
        return s;
    }

    testsupport::TempDir dir;
    testsupport::TestCertificates certs;
    std::string writable;
    std::unique_ptr<testsupport::DevServerProcess> server;
};

// What is stored after each step of the run.
struct Expected {
    const char* step;
    PlayerState state;
    // The restart's hub opens a new account, which starts with the backend's start coins.
    bool newAccountOnRestart = false;
};
const Expected kAfterStep[] = {
    // The account answer brings the backend's start coins.
    {"consent", {true, kStartCoins, 1, 0}},
    // 30 coins on day 1, doubled by the video.
    {"checkin", {true, kStartCoins + 90, 1, 1}},
    // Each pass screen stores the next level as it pays, so a kill there
    // reopens that level and never pays the passed one again: level 1 pays
    // 90, level 2 pays 60.
    {"chain1", {true, kStartCoins + 180, 2, 1}},
    {"chain1next", {true, kStartCoins + 180, 2, 1}},
    {"chain2", {true, kStartCoins + 240, 3, 1}},
    // The picture idiom's and the animal quiz's first levels pay their plain
    // ten coins; the song quiz's pass screen offers a video and pays nothing.
    {"picture", {true, kStartCoins + 250, 3, 1, 2}},
    {"quiz", {true, kStartCoins + 260, 3, 1, 2, 2}},
    {"song", {true, kStartCoins + 260, 3, 1, 2, 2}},
    {"wallet", {true, kStartCoins + 260, 3, 1, 2, 2}},
    // The new-player tier takes its 3000 coins; the records, history, income
    // and code entry, the settings and feedback change nothing.
    {"cashout", {true, 260, 3, 1, 2, 2}},
    {"records", {true, 260, 3, 1, 2, 2}},
    {"settings", {true, 260, 3, 1, 2, 2}},
    // The cancelled account's coins and levels are gone from the device; the
    // consent and the day's check-in stay.
    {"cancel", {true, 0, 1, 1}, true},
};

TEST_F(FullRunTest, ThePlayThroughLeavesTheBackendWithWhatTheGameStoredAndSent) {
    const std::string shots = std::string(ZQFZ_TEST_OUTPUT_DIR) + "/full-run/";
    std::filesystem::remove_all(shots);
    std::filesystem::create_directories(shots);
    const std::string script = std::string(ZQFZ_SOURCE_DIR) + "/desktop/full-run.txt";
    // Every screen of the play-through reads cleanly: the screen tests' layout check at each shot.
    const std::string faults = dir.path() + "layout-faults.txt";
    ASSERT_EQ(runHost(script, shots, {"--layout-check", faults}), 0) << log();
    ASSERT_TRUE(std::filesystem::exists(faults));
    EXPECT_EQ(readText(faults), "");

    std::istringstream lines(readText(script));
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
        if (line.rfind("shot ", 0) == 0) {
            ++count;
            EXPECT_TRUE(std::filesystem::exists(shots + line.substr(5))) << line;
        }
    EXPECT_GE(count, 10);

    EXPECT_EQ(stored(), std::prev(std::end(kAfterStep))->state);
    std::vector<CoinEvent> events;
    recorded(&events);
    // The cancelled account: what the game had stored of it, bound to WeChat,
    // the new-player tier cashed out once and waiting for review, the feedback as typed.
    EXPECT_EQ(query("select status, goldcoin, jl_levelid, cai_levelid, wx_nickname from accounts order by userid "
                    "limit 1"),
              (Rows{{"0", "260", "3", "2", "开发用户 dev"}}));
    EXPECT_EQ(query("select a.userid = c.userid, c.cash_config_id, c.price, c.price_name, c.goldcoin, c.is_new, "
                    "c.wx_nickname, c.status_name from cash_applications c, accounts a where a.userid = "
                    "(select min(userid) from accounts)"),
              (Rows{{"1", "1", "30", "0.3元", "3000", "1", "开发用户 dev", "审核中"}}));
    EXPECT_EQ(query("select context from feedback"), (Rows{{"第二关的提示按钮点了没有反应，机型：桌面"}}));
    // Every coin the game credited reached the backend as one event of its own,
    // and the cash-out as the backend's.
    const std::vector<CoinEvent> expected = {{30, 0, 0, "签到奖励"},
                                             {60, 0, 0, "超级签到翻倍奖励"},
                                             {90, 1, 1, "成语接龙过关奖励"},
                                             {60, 2, 1, "成语接龙过关奖励"},
                                             {10, 1, 2, "看图猜成语过关奖励"},
                                             {10, 1, 3, "看图识动物过关奖励"},
                                             {-3000, 0, 0, "提现0.3元"}};
    EXPECT_EQ(events, expected);
}

TEST_F(FullRunTest, KilledAfterEachStepTheRestartKeepsEverythingStored) {
    const std::vector<Step> steps = scriptSteps();
    ASSERT_EQ(steps.size(), std::size(kAfterStep));
    // The restart: the welcome screen, the hub and its account answer, with no taps.
    const std::string restart =
        writeScript("restart.txt", "wait 0.5\nsettle 10\nwait 3.5\nsettle 10\nshot restart.png\n");
    std::string prefix;
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("killed after " + steps[i].name);
        ASSERT_EQ(steps[i].name, kAfterStep[i].step);
        prefix += steps[i].lines;
        // A fresh player and backend, played up to the end of this step.
        if (i > 0) {
            server.reset();
            SetUp();
        }
        writable = dir.path() + "after-" + steps[i].name + "/";
        const std::string marker = dir.path() + "step-done.png";
        std::filesystem::remove(marker);
        const std::string script = writeScript("step.txt", prefix + "shot " + marker + "\nsleep 600\n");
        const pid_t pid = startHost(script, dir.path());
        ASSERT_GT(pid, 0);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        bool reached = false;
        while (std::chrono::steady_clock::now() < deadline) {
            if (std::filesystem::exists(marker)) {
                reached = true;
                break;
            }
            if (waitpid(pid, &status, WNOHANG) == pid) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ASSERT_TRUE(reached) << log();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        EXPECT_EQ(stored(), kAfterStep[i].state);
        std::filesystem::remove(dir.path() + "restart.png");
        ASSERT_EQ(runHost(restart, dir.path()), 0) << log();
        EXPECT_TRUE(std::filesystem::exists(dir.path() + "restart.png"));
        PlayerState restarted = kAfterStep[i].state;
        if (kAfterStep[i].newAccountOnRestart) restarted.coins = kStartCoins;
        const PlayerState after = stored();
        EXPECT_EQ(after, restarted);
        PlayerState backend = recorded();
        backend.consent = after.consent;
        EXPECT_EQ(backend, after);
    }
}

}  // namespace
