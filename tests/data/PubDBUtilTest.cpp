#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/DataTestEnv.h"
#include "data/PubDBUtil.h"

namespace {

// Returns the whole file unchanged, so that two copies can be compared byte for byte. A file that
// cannot be opened gives an empty string, as happens for the case without a working copy.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held; empty bytes leave a file of length zero. The stream closes on
// return, so the content can be read by the next call.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Counts the regular files directly in the folder, adding 1 or 0 for each entry. Subfolders are
// neither counted nor entered.
size_t filesIn(const std::string& folder) {
    size_t n = 0;
    for (auto& entry : std::filesystem::directory_iterator(folder)) n += entry.is_regular_file();
    return n;
}

// The two copies hold different rows, so their bytes differ and show which one is in place after a
// start.
const char* const kResourceMark = "create table mark (who text); insert into mark values('resource');";
const char* const kWorkingMark = "create table mark (who text); insert into mark values('working');";

}  // namespace

// Versions are compared as bytes, not as numbers. "10.0.0" is not before "1.0.0" because at the
// second byte '0' is greater than '.', and "1.0" is before it because a prefix sorts first. An
// equal version is not before.
TEST(PubDBUtilVersion, SortsByteWiseWithShorterPrefixFirst) {
    struct Case {
        const char* version;
        bool before;
    };
    const Case cases[] = {
        {"1.0.0", false},   {"0.9.9", true},   {"1.0", true},    {"1", true},
        {"", true},         {"1.1", false},    {"2.0.0", false}, {"1.0.0a", false},
        {"1.0.0.1", false}, {"10.0.0", false}, {"0.10.0", true}, {"1.0.0\xe6\x96\xb0", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(PubDBUtil::versionSortsBefore(c.version, "1.0.0"), c.before);
    }
}

// Each case prepares one state of the working copy, starts once and compares the file with what it
// was and with the resource. The outcomes put the border at 1.0.0: a version sorting before it, or
// one that cannot be read, gets the file replaced.
TEST(PubDBUtilInit, InstallsKeepsOrRefreshesByVersion) {
    // The states a working copy can be in at start, from absent to unreadable.
    enum class Working {
        Missing,
        Versioned,
        NoVersionTable,
        NoVersionRow,
        NullVersion,
        EmptyFile,
        NotADatabase
    };
    struct Case {
        const char* name;
        Working working;
        const char* version;
        // True when the resource copy must have replaced the working copy, false when its bytes
        // must be unchanged.
        bool refreshed;
    };
    const Case cases[] = {
        {"missing", Working::Missing, "", true},
        {"equal", Working::Versioned, "1.0.0", false},
        {"newer minor", Working::Versioned, "1.1", false},
        {"newer major", Working::Versioned, "2.0.0", false},
        {"longer", Working::Versioned, "1.0.0-beta", false},
        {"older", Working::Versioned, "0.9.9", true},
        {"shorter prefix", Working::Versioned, "1.0", true},
        {"single digit", Working::Versioned, "1", true},
        {"empty text", Working::Versioned, "", true},
        {"no table", Working::NoVersionTable, "", true},
        {"no row", Working::NoVersionRow, "", true},
        {"null version", Working::NullVersion, "", true},
        {"empty file", Working::EmptyFile, "", true},
        {"not a database", Working::NotADatabase, "", true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Created inside the loop so that no file or log line of one case reaches the next.
        DataTestEnv env;
        // The resource copy is older than some working copies: it must never be consulted.
        DataTestEnv::buildContent(env.resourceDb(), kResourceMark, "0.0.1");
        switch (c.working) {
            case Working::Missing:
                break;
            case Working::Versioned:
                DataTestEnv::buildContent(env.workingDb(), kWorkingMark, c.version);
                break;
            case Working::NoVersionTable:
                // This helper creates just the tables it is given, so there is no db_version
                // table, unlike the content built for the versioned case.
                testsupport::buildFixtureDb(env.workingDb(), kWorkingMark);
                break;
            case Working::NoVersionRow:
                // The '9' stored under another name would sort after 1.0.0. Reading the version
                // from any row but the one named 'database' would wrongly keep this file.
                testsupport::buildFixtureDb(
                    env.workingDb(), std::string("create table db_version (name text, versionnum text);"
                                                 "insert into db_version values('other','9');") +
                                         kWorkingMark);
                break;
            case Working::NullVersion:
                // The row exists but its version is NULL, which must count like a missing version.
                testsupport::buildFixtureDb(
                    env.workingDb(), std::string("create table db_version (name text, versionnum text);"
                                                 "insert into db_version values('database',null);") +
                                         kWorkingMark);
                break;
            case Working::EmptyFile:
                // SQLite opens a file of length zero as a database without tables, so here it is
                // the version query that finds nothing.
                writeBytes(env.workingDb(), "");
                break;
            case Working::NotADatabase:
                // These bytes lack the header of a SQLite file, so reading fails, and the failure
                // must lead to a fresh copy.
                writeBytes(env.workingDb(), std::string(8192, 'x'));
                break;
        }
        // Must be read after the state is prepared and before the start, or it would not show what
        // initDB changed.
        const std::string before = readBytes(env.workingDb());

        PubDBUtil::getInstance()->initDB();

        const std::string after = readBytes(env.workingDb());
        if (c.refreshed) {
            EXPECT_EQ(after, readBytes(env.resourceDb()));
        } else {
            EXPECT_EQ(after, before);
        }
        EXPECT_EQ(filesIn(env.writableDir()), 1u) << "no temporary file is left behind";
    }
}

// The added row exists only in the working copy. If the second start copied the resource again the
// row would be gone, which is how data written by the player would be lost.
TEST(PubDBUtilInit, SecondStartKeepsTheInstalledCopy) {
    DataTestEnv env;
    DataTestEnv::buildContent(env.resourceDb(), kResourceMark);
    PubDBUtil::getInstance()->initDB();
    ASSERT_EQ(readBytes(env.workingDb()), readBytes(env.resourceDb()));

    PubDBUtil::getInstance()->beginBatch();
    PubDBUtil::getInstance()->batchData({"insert into mark values(?)", {"played"}});
    PubDBUtil::getInstance()->endBatch();
    PubDBUtil::getInstance()->initDB();

    EXPECT_EQ(PubDBUtil::getInstance()->searchData("select who from mark where who='played'").size(), 1u);
    EXPECT_TRUE(env.lines().empty());
}

TEST(PubDBUtilInit, DamagedOrIncompleteWorkingCopyIsInstalledAnew) {
    // Enough rows that the damage lands on pages after the version row.
    const std::string pad = "create table pad (b blob); insert into pad values(zeroblob(60000));"
                            "insert into qoz_subject_words values('词','caimi');";
    struct Case {
        const char* name;
        const char* change;    // run on the working copy after it is built
        bool garbageMiddle;
    };
    const Case cases[] = {
        {"garbage in the middle", "", true},
        {"quiz table dropped", "drop table qoz_subjects;", false},
        {"hub table of another schema",
         "drop table qoz_subject_categories; create table qoz_subject_categories (id integer, title text);",
         false},
        {"a column the cash-out reads is gone", "alter table cash_config drop column goldcoin;", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataTestEnv env;
        DataTestEnv::buildContent(env.resourceDb(), kResourceMark + pad);
        DataTestEnv::buildContent(env.workingDb(), kWorkingMark + pad + c.change);
        std::string working = readBytes(env.workingDb());
        if (c.garbageMiddle) {
            ASSERT_GT(working.size(), 40000u);
            for (size_t i = working.size() / 2; i < working.size() / 2 + 20000; ++i) working[i] = char(i * 31);
            writeBytes(env.workingDb(), working);
        }
        ASSERT_EQ(PubDBUtil::getInstance()->getDBVersion(), "1.0.0") << "the version row survives";

        PubDBUtil::getInstance()->initDB();

        EXPECT_EQ(readBytes(env.workingDb()), readBytes(env.resourceDb()));
        EXPECT_FALSE(PubDBUtil::getInstance()->readsBundledCopy());
        EXPECT_EQ(PubDBUtil::getInstance()->searchData("select who from mark").at(0).at("who"), "resource");
    }
}

TEST(PubDBUtilInit, UnwritableFolderReadsTheBundledCopyAndWritesNothing) {
    DataTestEnv env;
    DataTestEnv::buildContent(env.resourceDb(), std::string(kResourceMark) +
                                                    "insert into cash_config(id,price,status) values(3,30,1);");
    const std::string bundled = readBytes(env.resourceDb());
    // A file where the folder should be: nothing can be created in it, not even by root.
    writeBytes(env.folder() + "blocked", "");
    engine::FileUtils::getInstance()->setWritablePath(env.folder() + "blocked/");
    auto* db = PubDBUtil::getInstance();

    db->initDB();

    EXPECT_TRUE(db->readsBundledCopy());
    EXPECT_EQ(db->searchData("select who from mark").at(0).at("who"), "resource");
    EXPECT_EQ(env.countLinesStartingWith("content database cannot be installed"), 1);
    // A base-data import cannot change the bundled copy: it is rolled back.
    db->beginBatch();
    db->batchData("delete from cash_config");
    EXPECT_FALSE(db->endBatch());
    EXPECT_EQ(db->searchData("select id from cash_config").size(), 1u);
    EXPECT_EQ(readBytes(env.resourceDb()), bundled);

    // Once the folder can be written the next start installs a copy of its own.
    engine::FileUtils::getInstance()->setWritablePath(env.writableDir());
    db->initDB();
    EXPECT_FALSE(db->readsBundledCopy());
    EXPECT_EQ(readBytes(env.workingDb()), bundled);
}

// The version 0.9 makes the start attempt a copy, and the source then fails. An outdated database
// that works is worth more than none, so it must stay and stay readable.
TEST(PubDBUtilCopy, FailedReadKeepsTheOldWorkingCopy) {
    struct Case {
        const char* name;
        bool resourceExists;
    };
    const Case cases[] = {{"missing resource", false}, {"empty resource", true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataTestEnv env;
        // An empty resource counts as a failed read. Copying it would replace a good database with
        // a file of length zero.
        if (c.resourceExists) writeBytes(env.resourceDb(), "");
        DataTestEnv::buildContent(env.workingDb(), kWorkingMark, "0.9");
        const std::string before = readBytes(env.workingDb());

        PubDBUtil::getInstance()->initDB();

        EXPECT_EQ(readBytes(env.workingDb()), before);
        // Counted before copyDBFile is called directly below, so the one line belongs to initDB.
        EXPECT_EQ(env.countLinesStartingWith("复制数据库失败"), 1);
        EXPECT_FALSE(PubDBUtil::getInstance()->copyDBFile());
        EXPECT_EQ(PubDBUtil::getInstance()->searchData("select who from mark").size(), 1u);
    }
}

// The resource holds a blob of 400000 bytes and the limit is 128 * 1024 = 131072, so writing
// starts normally and fails part way. The old file must survive, which rules out writing straight
// over it.
TEST(PubDBUtilCopy, FailedWriteKeepsTheOldWorkingCopy) {
    DataTestEnv env;
    DataTestEnv::buildContent(env.resourceDb(),
                              "create table pad (b blob); insert into pad values(zeroblob(400000));");
    DataTestEnv::buildContent(env.workingDb(), kWorkingMark, "0.9");
    const std::string before = readBytes(env.workingDb());

    // A file-size limit below the resource's size makes the write stop part way.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    limited.rlim_cur = 128 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool copied = PubDBUtil::getInstance()->copyDBFile();
    // Restored before the checks, since the limit applies to every file this process writes,
    // including those of later tests.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(copied);
    EXPECT_EQ(readBytes(env.workingDb()), before);
    // The partly written file must have been removed, leaving the old working copy alone in the
    // folder.
    EXPECT_EQ(filesIn(env.writableDir()), 1u);
    EXPECT_EQ(env.countLinesStartingWith("复制数据库失败，无法写入"), 1);
    EXPECT_EQ(PubDBUtil::getInstance()->getDBVersion(), "0.9");
}

// Every value arrives as text under its column name, and a NULL column has no entry. Calling at()
// for a column that may be NULL would throw, so callers need to look first.
TEST(PubDBUtilSearch, RowsHoldTextsAndLeaveOutNulls) {
    DataTestEnv env;
    testsupport::buildFixtureDb(env.workingDb(),
                                "create table t (id integer, name text, score real, note text);"
                                "insert into t values (2, 'b', 2.5, null);"
                                "insert into t values (1, null, null, 'n');");
    DBRows rows =
        PubDBUtil::getInstance()->searchData("select id, name, score, note from t order by id desc");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (DBRow{{"id", "2"}, {"name", "b"}, {"score", "2.5"}}));
    EXPECT_EQ(rows[1], (DBRow{{"id", "1"}, {"note", "n"}}));

    // Of two columns with one name the first stays; an "as" name is the key.
    rows = PubDBUtil::getInstance()->searchData(
        "select 'first' as a, 'second' as a, max(id) as level_num_max from t");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (DBRow{{"a", "first"}, {"level_num_max", "2"}}));

    // A query without matches is also empty but logs nothing; the log is what tells it from a
    // failure.
    EXPECT_TRUE(PubDBUtil::getInstance()->searchData({"select id from t where id=?", {7}}).empty());
    EXPECT_TRUE(env.lines().empty());
}

// An aggregate without group by returns one row even for an empty table. Its value is NULL and is
// left out, so the caller gets one row without entries and must not take a nonempty result to mean
// a value.
TEST(PubDBUtilSearch, MaxOverAnEmptyTableIsOneEmptyRow) {
    DataTestEnv env;
    testsupport::buildFixtureDb(env.workingDb(), "create table t (id integer);");
    DBRows rows = PubDBUtil::getInstance()->searchData("select max(id) as level_num_max from t");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].empty());
}

// Covers a failure before the first row, one between rows and one while binding values. Each logs
// one line with SQLite's own result code.
TEST(PubDBUtilSearch, FailuresAreOneLineAndKeepEarlierRows) {
    DataTestEnv env;
    testsupport::buildFixtureDb(env.workingDb(),
                                "create table t (id integer, v integer);"
                                "insert into t values (1, -5), (2, -9223372036854775808), (3, 1);");
    auto* db = PubDBUtil::getInstance();

    EXPECT_TRUE(db->searchData("select * from nope").empty());
    ASSERT_EQ(env.lines().size(), 1u);
    EXPECT_EQ(env.lines()[0], "查询失败，错误码:1，错误原因:no such table: nope");

    // abs() of the smallest integer fails on the second row.
    env.clearLines();
    // Row 1 gives abs(-5) = 5. Row 2 has no positive counterpart in 64 bits, so SQLite reports an
    // overflow there; the first row is kept and row 3 is not reached.
    DBRows rows = db->searchData("select id, abs(v) as a from t");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("a"), "5");
    EXPECT_EQ(env.countLinesStartingWith("查询失败，错误码:"), 1);

    // Values that do not match the placeholders run nothing.
    env.clearLines();
    // Two values for one placeholder: the second has no position to go to, which SQLite reports as
    // code 25, out of range.
    EXPECT_TRUE(db->searchData({"select id from t where id=?", {1, 2}}).empty());
    EXPECT_EQ(env.countLinesStartingWith("查询失败，错误码:25，"), 1);
}

// SQLite creates a missing file but not a missing folder, hence code 14 for the open. The query is
// then tried all the same and logs a line of its own.
TEST(PubDBUtilSearch, UnopenableFileLogsTheOpenAndTheQuery) {
    DataTestEnv env;
    engine::FileUtils::getInstance()->setWritablePath(env.folder() + "no/such/folder/");
    EXPECT_TRUE(PubDBUtil::getInstance()->searchData("select 1").empty());
    ASSERT_EQ(env.lines().size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the line and leaves SQLite's wording open.
    EXPECT_EQ(env.lines()[0].rfind("打开数据库失败，错误码:14，错误原因:", 0), 0u);
    EXPECT_EQ(env.lines()[1].rfind("查询失败，错误码:", 0), 0u);
    // The connection was given back: a later query on a good folder works.
    engine::FileUtils::getInstance()->setWritablePath(env.writableDir());
    EXPECT_EQ(PubDBUtil::getInstance()->searchData("select 1 as one").size(), 1u);
}

TEST(PubDBUtilBatch, OneFailingStatementRollsBackTheWholeBatchAndLogsOneLine) {
    DataTestEnv env;
    testsupport::buildFixtureDb(env.workingDb(),
                                "create table t (id integer primary key, name text); insert into t values(9, 'old');");
    auto* db = PubDBUtil::getInstance();
    db->beginBatch();
    db->batchData("delete from t");
    db->batchData({"insert into t(id, name) values(?, ?)", {1, "a"}});
    db->batchData({"insert into t(id, name) values(?, ?)", {1, "duplicate"}});
    db->batchData({"insert into t(id, name) values(?, ?)", {2, "b"}});
    EXPECT_FALSE(db->endBatch());

    EXPECT_EQ(env.countLinesStartingWith("批量修改记录失败，错误码:19，错误原因:"), 1);
    EXPECT_EQ(env.countLinesStartingWith("批量修改记录失败"), 1) << "nothing after the failure is run";
    DBRows rows = db->searchData("select name from t order by id");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("name"), "old");

    // The next batch starts clean and commits.
    db->beginBatch();
    db->batchData({"insert into t(id, name) values(?, ?)", {3, "c"}});
    EXPECT_TRUE(db->endBatch());
    EXPECT_EQ(db->searchData("select name from t").size(), 2u);
}

// Outside a batch the insert must not be carried out on its own: it logs code 21, SQLite's misuse
// code, and the table stays empty.
TEST(PubDBUtilBatch, WriteWithoutBatchIsRefusedAsMisuse) {
    DataTestEnv env;
    testsupport::buildFixtureDb(env.workingDb(), "create table t (id integer);");
    PubDBUtil::getInstance()->batchData({"insert into t values(?)", {1}});
    ASSERT_EQ(env.lines().size(), 1u);
    EXPECT_EQ(env.lines()[0].rfind("批量修改记录失败，错误码:21，错误原因:", 0), 0u);
    EXPECT_TRUE(PubDBUtil::getInstance()->searchData("select id from t").empty());
}

// The read finds only the row with id 0, although id 1 has been inserted. SQLite shows a
// connection its own uncommitted rows, so the read must use another connection than the batch. It
// must not end the batch either: ids 0, 1 and 2 are there afterwards.
TEST(PubDBUtilBatch, ReadInsideBatchLeavesTheBatchIntact) {
    DataTestEnv env;
    testsupport::buildFixtureDb(env.workingDb(), "create table t (id integer); insert into t values (0);");
    auto* db = PubDBUtil::getInstance();
    db->beginBatch();
    db->batchData({"insert into t values(?)", {1}});
    EXPECT_EQ(db->searchData("select id from t").size(), 1u) << "sees what was committed before the batch";
    db->batchData({"insert into t values(?)", {2}});
    db->endBatch();

    EXPECT_TRUE(env.lines().empty());
    EXPECT_EQ(db->searchData("select id from t").size(), 3u);
}

// The text contains quotes, semicolons and a comment sign. Both the insert and the search bind it,
// so it is stored and found again character for character.
TEST(PubDBUtilBatch, CallerValuesStayPlainData) {
    DataTestEnv env;
    testsupport::buildFixtureDb(env.workingDb(), "create table t (id integer, name text);");
    const std::string hostile = "x'); drop table t; --\"; drop table t; '";
    auto* db = PubDBUtil::getInstance();
    db->beginBatch();
    db->batchData({"insert into t(id, name) values(?, ?)", {1, hostile}});
    db->endBatch();

    DBRows rows = db->searchData({"select id, name from t where name=?", {hostile}});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("name"), hostile);
    EXPECT_TRUE(env.lines().empty());
}
