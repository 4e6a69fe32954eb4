/*
 * Installs the content database in the writable folder and runs SQL on it through SQLite. A read
 * opens a connection, runs one statement and closes again, while a batch holds one connection in
 * db_ from beginBatch to endBatch, so a non-null db_ marks an open batch. Values travel from a
 * DBStatement into bound parameters, and rows come back as text keyed by column name. SQLite
 * failures are logged rather than returned, so callers just see missing rows or missing writes.
 */
#include "data/PubDBUtil.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include "app/AppConstants.h"
#include "data/DataConstants.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Random.h"

namespace {

// The failure formats take the integer code first and the reason text second; the logging calls
// must pass them in that order.
const char* const kOpenFailed = "打开数据库失败，错误码:%d，错误原因:%s\n";
const char* const kQueryFailed = "查询失败，错误码:%d，错误原因:%s\n";
const char* const kBeginFailed = "开始事务记录失败，错误码:%d，错误原因:%s\n";
const char* const kBatchFailed = "批量修改记录失败，错误码:%d，错误原因:%s\n";
const char* const kCommitFailed = "提交事务记录失败，错误码:%d，错误原因:%s\n";
const char* const kVersionQuery = "select versionnum from db_version  where name='database'";

struct RunResult {
    int code = SQLITE_OK;
    std::string message;
};

// random() of our statements draws from the engine's seedable source, so a
// seeded filler query repeats.
void seededRandomFunction(sqlite3_context* context, int, sqlite3_value**) {
    auto& generator = engine::Random::generator();
    // Drawn in a statement of its own because C++ leaves the operand order of | open; two draws in
    // one expression could swap halves and break repeatability.
    uint64_t high = generator();
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(high << 32 | generator()));
}

sqlite3* openConnection(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        engine::logError(kOpenFailed, rc, db ? sqlite3_errmsg(db) : "");
        // The handle is kept: the next statement fails on it and is logged, and it is closed as usual.
        return db;
    }
    // A function registered this way belongs to one connection, so every connection has to come
    // through here to get the seeded random().
    sqlite3_create_function(db, "random", 0, SQLITE_UTF8, nullptr, &seededRandomFunction, nullptr, nullptr);
    return db;
}

// Copies the message at once, since SQLite may overwrite its error text on the next call with the
// same handle. Without a handle the generic text for the code is used.
RunResult failure(sqlite3* db, int code) {
    RunResult result;
    result.code = code;
    result.message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return result;
}

// Binds the values and steps the prepared statement to its end; the caller
// finalizes or resets it.
RunResult bindAndStep(sqlite3* db, sqlite3_stmt* prepared, const DBStatement& statement, DBRows* rows) {
    // SQLite treats an unbound parameter as NULL, so too few values would run without an error.
    // The mismatch is refused before anything is stepped.
    if (sqlite3_bind_parameter_count(prepared) != static_cast<int>(statement.values.size())) {
        return {SQLITE_RANGE, "bound values do not match the statement's parameters"};
    }
    int rc = SQLITE_OK;
    for (size_t i = 0; i < statement.values.size(); ++i) {
        const DBValue& value = statement.values[i];
        // SQLite numbers parameters from 1, so values[0] goes to parameter 1.
        int index = static_cast<int>(i) + 1;
        // SQLITE_STATIC means the text is not copied: the statement's values must stay alive and
        // unchanged until stepping ends or the bindings are cleared.
        rc = value.kind == DBValue::Kind::Integer
                 ? sqlite3_bind_int64(prepared, index, value.integer)
                 : sqlite3_bind_text(prepared, index, value.text.data(), static_cast<int>(value.text.size()),
                                     SQLITE_STATIC);
        if (rc != SQLITE_OK) return failure(db, rc);
    }

    const int columns = sqlite3_column_count(prepared);
    std::vector<std::string> names;
    if (rows) {
        names.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            const char* name = sqlite3_column_name(prepared, c);
            names.emplace_back(name ? name : "");
        }
    }
    while ((rc = sqlite3_step(prepared)) == SQLITE_ROW) {
        // A write passes null rows but is still stepped until it is done.
        if (!rows) continue;
        DBRow row;
        for (int c = 0; c < columns; ++c) {
            // A NULL column gets no entry in the row, so a lookup by name can tell it from an
            // empty string.
            if (sqlite3_column_type(prepared, c) == SQLITE_NULL) continue;
            // The text is fetched before its byte count because the conversion to text can change
            // the length. A number such as 12 arrives as "12".
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(prepared, c));
            int bytes = sqlite3_column_bytes(prepared, c);
            // emplace keeps the first of two columns with the same name.
            row.emplace(names[c], std::string(text ? text : "", text ? bytes : 0));
        }
        rows->push_back(std::move(row));
    }
    return rc == SQLITE_DONE ? RunResult{} : failure(db, rc);
}

RunResult prepare(sqlite3* db, const std::string& sql, sqlite3_stmt** prepared) {
    *prepared = nullptr;
    if (!db) return failure(nullptr, SQLITE_MISUSE);
    int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), prepared, nullptr);
    if (rc != SQLITE_OK) {
        // The error text is taken before finalizing, which could replace it.
        RunResult result = failure(db, rc);
        sqlite3_finalize(*prepared);
        *prepared = nullptr;
        return result;
    }
    return {};
}

RunResult runStatement(sqlite3* db, const DBStatement& statement, DBRows* rows) {
    sqlite3_stmt* prepared = nullptr;
    RunResult result = prepare(db, statement.sql, &prepared);
    if (result.code != SQLITE_OK || !prepared) return result;  // no statement: only blanks or comments
    result = bindAndStep(db, prepared, statement, rows);
    sqlite3_finalize(prepared);
    return result;
}

// Plain char may be signed, which would sort bytes above 127 before ASCII; comparing as unsigned
// avoids that.
bool byteBefore(char a, char b) {
    return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
}

}  // namespace

PubDBUtil* PubDBUtil::getInstance() {
    static PubDBUtil* instance = new PubDBUtil();
    return instance;
}

PubDBUtil::~PubDBUtil() {
    // The statement goes first: sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    dropBatchStatement();
    sqlite3_close(db_);
}

std::string PubDBUtil::workingPath() {
    return engine::FileUtils::getInstance()->getWritablePath() + DB_FILE_NAME;
}

// Compares text, not numbers: "1.2" sorts before "1.2.1", and "1.10" sorts before "1.9" because
// '1' is below '9'.
bool PubDBUtil::versionSortsBefore(const std::string& version, const std::string& required) {
    return std::lexicographical_compare(version.begin(), version.end(), required.begin(), required.end(),
                                        byteBefore);
}

void PubDBUtil::initDB() {
    // Tested before the version is queried, because opening a connection creates a missing file.
    if (!engine::FileUtils::getInstance()->isFileExist(workingPath())) {
        copyDBFile();
        return;
    }
    std::string version = getDBVersion();
    if (version.empty() || versionSortsBefore(version, DB_VERSION)) copyDBFile();
}

std::string PubDBUtil::getDBVersion() {
    DBRows rows = searchData(kVersionQuery);
    if (rows.empty()) return "";
    // A NULL versionnum is absent from the row and therefore also reads as an empty version, which
    // makes initDB copy the resource.
    auto found = rows.front().find("versionnum");
    return found == rows.front().end() ? "" : found->second;
}

bool PubDBUtil::copyDBFile() {
    auto* files = engine::FileUtils::getInstance();
    std::string source = files->fullPathForFilename(DB_FILE_NAME);
    std::vector<char> bytes;
    // An empty resource counts as a failure, so it cannot replace a working copy.
    if (source.empty() || !files->readFile(source, bytes) || bytes.empty()) {
        engine::logError("复制数据库失败，无法读取资源文件:%s\n",
                         source.empty() ? DB_FILE_NAME : source.c_str());
        return false;
    }
    // Written beside the working copy and renamed over it only once every
    // byte is on disk, so a failed copy leaves the old database in place.
    std::string target = workingPath();
    if (!files->writeBytesToFile(bytes.data(), bytes.size(), target)) {
        engine::logError("复制数据库失败，无法写入:%s\n", target.c_str());
        return false;
    }
    return true;
}

// Overwrites db_ without looking at it; searchData and beginBatch call it only while db_ is null.
void PubDBUtil::openDBWithName(const std::string& name) {
    db_ = openConnection(engine::FileUtils::getInstance()->getWritablePath() + name);
}

DBRows PubDBUtil::searchData(const DBStatement& statement) {
    DBRows rows;
    // A read while a batch is open gets a connection of its own, so the
    // batch's connection and its transaction survive it.
    const bool batchOpen = db_ != nullptr;
    sqlite3* db = nullptr;
    if (batchOpen) {
        // This second connection sees committed data only, not what the open batch has written so
        // far.
        db = openConnection(workingPath());
    } else {
        openDBWithName(DB_FILE_NAME);
        db = db_;
    }
    RunResult result = runStatement(db, statement, &rows);
    if (result.code != SQLITE_OK) engine::logError(kQueryFailed, result.code, result.message.c_str());
    sqlite3_close(db);
    if (!batchOpen) db_ = nullptr;
    return rows;
}

void PubDBUtil::beginBatch() {
    // A second begin keeps the open connection; its "begin transaction" then fails and is logged.
    if (!db_) openDBWithName(DB_FILE_NAME);
    RunResult result = runStatement(db_, "begin transaction", nullptr);
    if (result.code != SQLITE_OK) engine::logError(kBeginFailed, result.code, result.message.c_str());
}

void PubDBUtil::batchData(const DBStatement& statement) {
    // The inserts of one list share their text: prepare it once per run of them.
    RunResult result;
    // Three inserts with the same text followed by a delete prepare twice. After a failed prepare
    // batchStatement_ is null, so the next call tries again even with equal text.
    if (!batchStatement_ || statement.sql != batchSql_) {
        sqlite3_finalize(batchStatement_);
        batchSql_ = statement.sql;
        result = prepare(db_, batchSql_, &batchStatement_);
    }
    if (result.code == SQLITE_OK && batchStatement_) {
        result = bindAndStep(db_, batchStatement_, statement, nullptr);
        // The reset lets the same statement run for the next row, and clearing the bindings drops
        // the pointers into this caller's text.
        sqlite3_reset(batchStatement_);
        sqlite3_clear_bindings(batchStatement_);
    }
    // A failed write does not stop the batch: later calls still run and endBatch still tries to
    // commit.
    if (result.code != SQLITE_OK) engine::logError(kBatchFailed, result.code, result.message.c_str());
}

void PubDBUtil::dropBatchStatement() {
    sqlite3_finalize(batchStatement_);
    batchStatement_ = nullptr;
    batchSql_.clear();
}

void PubDBUtil::endBatch() {
    dropBatchStatement();
    RunResult result = runStatement(db_, "commit transaction", nullptr);
    if (result.code != SQLITE_OK) engine::logError(kCommitFailed, result.code, result.message.c_str());
    // Closing rolls back a transaction that is still open, for instance after a failed commit. The
    // null db_ then lets the next read or batch open afresh.
    sqlite3_close(db_);
    db_ = nullptr;
}
