#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <random>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/TempDir.h"

using engine::FileUtils;
using engine::UserDefault;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override { FileUtils::getInstance()->setWritablePath(dir.path()); }
    void TearDown() override { UserDefault::destroyInstance(); }

    // Any pointer obtained earlier is dangling after this; callers continue with the returned one.
    UserDefault* reopen() {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }

    testsupport::TempDir dir;
};

TEST_F(UserDefaultTest, EveryTypeRoundTripsAcrossReopen) {
    auto* store = UserDefault::getInstance();
    EXPECT_EQ(store->path(), dir.path() + "UserDefault.db");
    ASSERT_TRUE(store->isPersistent());
    std::string withNul("a\0b", 3);
    store->setBoolForKey("agreeSecret", true);
    store->setBoolForKey("isFristRun", false);
    store->setIntegerForKey("userGoldCoin", -100);
    store->setIntegerForKey("max", INT32_MAX);
    store->setIntegerForKey("min", INT32_MIN);
    // Too large for 32 bits but exact as a double, so it also shows that doubles are not narrowed
    // to integers.
    store->setDoubleForKey("userStartTime", 1717243200123.0);
    store->setStringForKey("userWxnickname", "小明 😀");
    store->setStringForKey("nul", withNul);
    store->setStringForKey("empty", "");
    EXPECT_TRUE(store->flush());

    // The same checks run twice: first on the live instance, then on a fresh one that can know the
    // values only from the file.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "same session" : "after reopen");
        if (pass == 1) store = reopen();
        EXPECT_TRUE(store->getBoolForKey("agreeSecret", false));
        EXPECT_FALSE(store->getBoolForKey("isFristRun", true));
        EXPECT_EQ(store->getIntegerForKey("userGoldCoin", 7), -100);
        EXPECT_EQ(store->getIntegerForKey("max"), INT32_MAX);
        EXPECT_EQ(store->getIntegerForKey("min"), INT32_MIN);
        EXPECT_DOUBLE_EQ(store->getDoubleForKey("userStartTime"), 1717243200123.0);
        EXPECT_EQ(store->getStringForKey("userWxnickname"), "小明 😀");
        EXPECT_EQ(store->getStringForKey("nul"), withNul);
        // A stored empty text is a value and wins over the default; only an absent key gives the
        // default.
        EXPECT_EQ(store->getStringForKey("empty", "default"), "");
        EXPECT_TRUE(store->hasKey("empty"));
    }
}

TEST_F(UserDefaultTest, AbsentKeysGiveTheDefaultAndOverwritesWin) {
    auto* store = UserDefault::getInstance();
    EXPECT_TRUE(store->getBoolForKey("openSound", true));
    EXPECT_EQ(store->getIntegerForKey("rewardVideoShowCount", 1), 1);
    EXPECT_DOUBLE_EQ(store->getDoubleForKey("userStartTime", 0.5), 0.5);
    EXPECT_EQ(store->getStringForKey("lastSigninDate", "none"), "none");
    EXPECT_FALSE(store->hasKey("openSound"));

    store->setIntegerForKey("signinCount", 3);
    store->setIntegerForKey("signinCount", 4);
    store->setStringForKey("lastSigninDate", "20240601");
    store->deleteValueForKey("lastSigninDate");
    // There is no flush() before this, so closing the store must itself keep the overwrite and the
    // deletion.
    store = reopen();
    EXPECT_EQ(store->getIntegerForKey("signinCount"), 4);
    EXPECT_EQ(store->getStringForKey("lastSigninDate", "none"), "none");
}

TEST_F(UserDefaultTest, ReadsAcrossTypesConvertSensibly) {
    auto* store = UserDefault::getInstance();
    store->setDoubleForKey("d", 99.9);
    store->setIntegerForKey("i", 5);
    store->setStringForKey("s", "12");
    store->setStringForKey("word", "abc");
    // A read converts from the stored type: 99.9 is cut to 99, not rounded, the text "12" is
    // parsed as a number, and "abc", which is not one, gives the default.
    EXPECT_EQ(store->getIntegerForKey("d"), 99);
    EXPECT_DOUBLE_EQ(store->getDoubleForKey("i"), 5.0);
    EXPECT_TRUE(store->getBoolForKey("i"));
    EXPECT_EQ(store->getIntegerForKey("s"), 12);
    EXPECT_EQ(store->getIntegerForKey("word", -1), -1);
    EXPECT_EQ(store->getStringForKey("i"), "5");
}

TEST_F(UserDefaultTest, ReopensInANewWritableFolder) {
    UserDefault::getInstance()->setIntegerForKey("userid", 42);
    testsupport::TempDir other;
    FileUtils::getInstance()->setWritablePath(other.path());
    auto* store = reopen();
    EXPECT_EQ(store->path(), other.path() + "UserDefault.db");
    // The value 42 stayed in the first folder's file, so the new one answers with 0.
    EXPECT_EQ(store->getIntegerForKey("userid"), 0);
}

TEST_F(UserDefaultTest, UnopenableStoreStillAnswersFromMemory) {
    // The writable path names what becomes a regular file on the next line, so no database can be
    // created below it. The store then keeps values in memory, and flush() returns false because
    // nothing can be saved.
    FileUtils::getInstance()->setWritablePath(dir.path() + "file-not-folder");
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("x", dir.path() + "file-not-folder"));
    auto* store = reopen();
    EXPECT_FALSE(store->isPersistent());
    store->setIntegerForKey("userGoldCoin", 9);
    EXPECT_EQ(store->getIntegerForKey("userGoldCoin"), 9);
    EXPECT_FALSE(store->flush());
}

// A damaged store is moved aside, kept, and a fresh one takes its place, so
// that what the player does from then on persists again.
TEST_F(UserDefaultTest, DamagedStoreIsKeptAsideAndAFreshOneStarted) {
    enum class Damage { TruncatedHalf, TruncatedHeader, Garbage, GarbageMiddle, Folder };
    struct Case {
        const char* name;
        Damage damage;
    };
    const Case cases[] = {
        {"cut in half", Damage::TruncatedHalf},
        {"cut inside its header", Damage::TruncatedHeader},
        {"garbage", Damage::Garbage},
        {"garbage in the middle", Damage::GarbageMiddle},
        {"a folder in its place", Damage::Folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir folder;
        FileUtils::getInstance()->setWritablePath(folder.path());
        const std::string path = folder.path() + UserDefault::kFileName;
        auto* store = reopen();
        for (int i = 0; i < 20; ++i) store->setStringForKey("k" + std::to_string(i), std::string(2000, 'v'));
        store->setBoolForKey("agreeSecret", true);
        UserDefault::destroyInstance();

        std::string bytes = FileUtils::getInstance()->getStringFromFile(path);
        ASSERT_GT(bytes.size(), 16384u);
        switch (c.damage) {
            case Damage::TruncatedHalf:
                bytes.resize(bytes.size() / 2);
                break;
            case Damage::TruncatedHeader:
                bytes.resize(50);
                break;
            case Damage::Garbage:
                bytes.assign(bytes.size(), '\x5a');
                break;
            case Damage::GarbageMiddle:
                for (size_t i = 4096; i < 12288; ++i) bytes[i] = static_cast<char>(i * 7);
                break;
            case Damage::Folder:
                ASSERT_TRUE(FileUtils::getInstance()->removeFile(path));
                ASSERT_TRUE(FileUtils::getInstance()->createDirectory(path + "/inside"));
                break;
        }
        const bool isFile = c.damage != Damage::Folder;
        if (isFile) {
            ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(bytes, path));
        }

        store = reopen();
        ASSERT_TRUE(store->isPersistent());
        EXPECT_EQ(store->damagedPath(), path + ".damaged");
        EXPECT_FALSE(store->getBoolForKey("agreeSecret", false)) << "the fresh store starts empty";
        if (isFile)
            EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(path + ".damaged"), bytes) << "kept as found";
        else
            EXPECT_TRUE(FileUtils::getInstance()->isDirectoryExist(path + ".damaged/inside"));

        store->setBoolForKey("agreeSecret", true);
        EXPECT_TRUE(store->flush());
        store = reopen();
        EXPECT_TRUE(store->getBoolForKey("agreeSecret", false)) << "the next values persist";
        EXPECT_TRUE(store->damagedPath().empty());
    }
    FileUtils::getInstance()->setWritablePath(dir.path());
}

TEST_F(UserDefaultTest, ASecondDamageIsKeptBesideTheFirst) {
    const std::string path = dir.path() + UserDefault::kFileName;
    for (const char* aside : {".damaged", ".damaged-2"}) {
        SCOPED_TRACE(aside);
        UserDefault::destroyInstance();
        ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(std::string(8192, 'x'), path));
        EXPECT_EQ(reopen()->damagedPath(), path + aside);
    }
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist(path + ".damaged"));
}

// The content depends on i, so a payload can be matched to its counter: 27 gives 3000 times "b"
// followed by "27". i must not be negative, or the letter would fall below "a".
std::string payloadFor(int32_t i) {
    return std::string(3000, static_cast<char>('a' + i % 26)) + std::to_string(i);
}

// Opens its own read-only connection, apart from the store. A sound database answers with the
// single row "ok". The statement is finalized before the close, as SQLite refuses to close a
// connection with open statements; finalizing or closing a null pointer does nothing.
bool integrityOk(const std::string& path) {
    sqlite3* db = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            ok = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return ok;
}

// A child writes and flushes a counter in a loop and reports each flushed
// value through a pipe before it goes on; it is killed at a random moment.
// The store must then open, be intact and hold the last reported value (or
// the one after it, flushed but not yet reported).
TEST_F(UserDefaultTest, SurvivesTheWriterBeingKilledAtAnyMoment) {
    // A fixed seed repeats the same report counts and delays on each run, though the exact moment
    // of the kill still depends on scheduling.
    std::mt19937 rng(20240601);
    int32_t lastReported = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        UserDefault::destroyInstance();  // the child must not inherit an open connection
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child never leaves this branch by returning: it loops until killed, or ends with
        // _exit, which skips the test framework's and the parent's exit handlers.
        if (pid == 0) {
            close(fds[0]);
            auto* store = UserDefault::getInstance();
            for (int32_t i = store->getIntegerForKey("counter") + 1;; ++i) {
                // The payload is set before the counter, so a kill between the two can leave the
                // payload one step ahead, but not behind.
                store->setStringForKey("payload", payloadFor(i));
                store->setIntegerForKey("counter", i);
                if (!store->flush()) _exit(2);
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
            }
        }
        // Once the parent's copy of the write end is closed, the child holds the last one. Its
        // death then ends the stream, and the read loops stop instead of blocking forever.
        close(fds[1]);
        int reports = std::uniform_int_distribution<int>(1, 150)(rng);
        int32_t value = 0;
        for (int n = 0; n < reports && read(fds[0], &value, sizeof value) == sizeof value; ++n) {
            lastReported = value;
        }
        // Spins for up to 300 microseconds, since a sleep could overshoot such a short time. This
        // spreads the kill over the different steps of a write.
        auto until = std::chrono::steady_clock::now() +
                     std::chrono::microseconds(std::uniform_int_distribution<int>(0, 300)(rng));
        while (std::chrono::steady_clock::now() < until) {
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // A child that ended through _exit, after a failed flush (2) or a failed report (3), is an
        // error and not a kill. Reports still in the pipe are read next, so lastReported is the
        // last value the child sent.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
        while (read(fds[0], &value, sizeof value) == sizeof value) lastReported = value;
        close(fds[0]);

        ASSERT_TRUE(integrityOk(dir.path() + "UserDefault.db"));
        auto* store = UserDefault::getInstance();
        ASSERT_TRUE(store->isPersistent());
        // The default of -1 can't pass as a valid counter, so a lost key fails the check below.
        int32_t counter = store->getIntegerForKey("counter", -1);
        // If 57 was the last report, 57 or 58 may be stored: 58 when the kill came after its flush
        // but before its report. 56 would mean that flushed data was lost.
        ASSERT_TRUE(counter == lastReported || counter == lastReported + 1)
            << "counter " << counter << ", last reported " << lastReported;
        std::string payload = store->getStringForKey("payload");
        // With counter 58, the payload is that of 58, or of 59 if the next round of the loop had
        // already stored it.
        EXPECT_TRUE(payload == payloadFor(counter) || payload == payloadFor(counter + 1));
        // The next child continues from the stored counter, which may be one higher than the last
        // report.
        lastReported = counter;
    }
}

}  // namespace
