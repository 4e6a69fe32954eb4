// One content read as the game does it (open, one statement, close) against
// the same statement on an open connection and against bare sqlite3 calls;
// and a base-data refresh of 5,000 rows in one batch.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "data/DataConstants.h"
#include "data/PubDBDataAccess.h"
#include "data/PubDBUtil.h"
#include "engine/platform/FileUtils.h"
#include "support/FixtureDb.h"
#include "support/TempDir.h"

namespace {

// Builds one temporary database of 500 idioms and times the same one-row query three ways: through
// PubDBUtil::searchData, through sqlite3 with an open and a close around each statement, and on a
// connection opened once before the loop. All three use the same text and bindings, so their
// differences come from the path taken. Each benchmark calls fixture() first, because that sets
// the writable path and creates the file. The last benchmark replaces 5,000 config rows per pass
// inside one batch.
const char* const kQuery =
    "select id,name,pinyin,abbreviation,derivation,explanation,example from chengyu_base where name=? "
    "limit ?,?";
// Must be one of the names the fixture inserts, 成语0 to 成语499; otherwise the query finds no row and
// the timing covers an empty result.
const char* const kName = "成语250";

class Fixture {
public:
    Fixture() {
        engine::FileUtils::getInstance()->setWritablePath(dir_.path());
        // The inserts run between begin and commit; without that, sqlite would commit each of the
        // 500 rows in a transaction of its own.
        std::string sql = std::string(testsupport::contentSchemaSql()) +
                          "insert into db_version values('database','1.0.0'); begin;";
        for (int i = 0; i < 500; ++i) {
            std::string n = std::to_string(i);
            sql += "insert into chengyu_base values(" + n + ",'成语" + n + "','pinyin','py','出处：某书第" +
                   n + "卷','解释：比喻做事专心致志','例句：他做事总是一心一意');";
        }
        sql += "commit;";
        testsupport::buildFixtureDb(path(), sql);
    }
    std::string path() const { return dir_.path() + DB_FILE_NAME; }

private:
    testsupport::TempDir dir_;
};

Fixture& fixture() {
    // Built on the first call and reused, so a benchmark picked by a filter still finds its
    // database.
    static Fixture f;
    return f;
}

// Steps the prepared statement and reads every column's text, as a caller of sqlite3 would.
size_t stepAll(sqlite3_stmt* statement) {
    size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
            // Read after sqlite3_column_text, which first turns the integer id into text; the byte
            // count is then that of the text.
            bytes += sqlite3_column_bytes(statement, c);
        }
    }
    return bytes;
}

sqlite3_stmt* prepareBound(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, kQuery, -1, &statement, nullptr);
    // SQLITE_STATIC makes sqlite keep the pointer without copying, which holds because kName is a
    // literal that lives for the whole run.
    sqlite3_bind_text(statement, 1, kName, -1, SQLITE_STATIC);
    // "limit ?,?" takes the offset first and the count second, so 0 and 1 ask for the first match
    // only.
    sqlite3_bind_int(statement, 2, 0);
    sqlite3_bind_int(statement, 3, 1);
    return statement;
}

void BM_SearchData(benchmark::State& state) {
    fixture();
    auto* db = PubDBUtil::getInstance();
    for (auto _ : state) {
        DBRows rows = db->searchData({kQuery, {kName, 0, 1}});
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_SearchData);

void BM_BareOpenPrepareStepClose(benchmark::State& state) {
    const std::string path = fixture().path();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_stmt* statement = prepareBound(db);
        benchmark::DoNotOptimize(stepAll(statement));
        // Finalized before the close, since sqlite3_close refuses with SQLITE_BUSY while a
        // statement is still open.
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_BareOpenPrepareStepClose);

void BM_StatementOnOpenConnection(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(fixture().path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* statement = prepareBound(db);
        benchmark::DoNotOptimize(stepAll(statement));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_StatementOnOpenConnection);

void BM_BaseDataRefresh5000Rows(benchmark::State& state) {
    fixture();
    AppConfigList list;
    for (int i = 0; i < 5000; ++i) {
        AppConfigInfo info;
        info.name = "rule" + std::to_string(i);
        info.cname = "规则";
        info.startnum = i;
        info.addnum = 3;
        info.config_params = "open_cash=1&max_videocount=20";
        // Cycles through types 1 to 4; row 5, for example, gets type 2.
        info.type = 1 + i % 4;
        info.sortby = i;
        info.status = 1;
        list.list.push_back(info);
    }
    auto* access = PubDBDataAccess::getInstance();
    for (auto _ : state) {
        access->beginBatchBaseData();
        access->deleteAppConfigData();
        access->addAppConfigList(list);
        access->endBatchBaseData();
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_BaseDataRefresh5000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
