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

// Every table the game reads or writes, with the columns it names; a working
// copy that lacks one gives empty boards, quizzes or hubs, so it is reinstalled.
const char* const kExpectedTables[][2] = {
    {"db_version", "name,versionnum"},
    {"chengyu_level_item",
     "id,level_num,frist_chengyu,seq_num,name,name_split,isvertical,fromrow,fromcol,connect_index,"
     "connect_word,sourcword_index,soruceword,toword_index,invisible_index,invisible_word,chenyu_pinyin,"
     "chenyu_descr,status"},
    {"chengyucai_level", "id,resulttext,resulttext_split,imagename,chenyu_pinyin,chenyu_descr,status"},
    {"chengyu_words", "word"},
    {"chengyu_base", "id,name,pinyin,abbreviation,derivation,explanation,example"},
    {"qoz_subject_categories",
     "id,word_template,parent_category,category,categoryname,ishavechild,showname,image_name,ishot,status,"
     "sortby"},
    {"qoz_subjects",
     "id,word_template,parent_category,category,category_name,resulttext,resulttext_split,imageurl,"
     "imagepath,imagename,level_num"},
    {"qoz_subject_words", "word,category"},
    {"app_config",
     "id,name,cname,startnum,addnum,removenum,config_params,app,type,version_number,remarks,sortby,status"},
    {"grade_config",
     "id,grade,grade_name,grade_descr,beginnum,endnum,sortby,status,gold_coin,watch_video,config_params"},
    {"cash_config", "id,price,price_name,price_descr,goldcoin,is_new,sortby,status"},
    {"friend_config",
     "id,active_goldcoin,contribution_percent,share_desc,income_desc,active_desc,config_params,status,"
     "scancode_desc"},
    {"honor_config",
     "id,honor_no,honor_name,honor_descr,honor_image,level_type,level_num,sortby,status,gold_coin,"
     "config_params"},
    {"tasks_config",
     "id,tasks_no,tasks_name,tasks_descr,level_type,level_num,sortby,status,gold_coin,config_params"},
};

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

sqlite3* openConnection(const std::string& path, bool readOnly = false) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) {
        engine::logError(kOpenFailed, rc, db ? sqlite3_errmsg(db) : "");
        // The handle is kept: the next statement fails on it and is logged, and it is closed as usual.
        return db;
    }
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

std::string PubDBUtil::databasePath() const {
    return bundledPath_.empty() ? workingPath() : bundledPath_;
}

bool PubDBUtil::isSoundContent(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    bool sound = true;
    sqlite3_stmt* check = nullptr;
    // quick_check reads every page: a damaged middle shows here, not as an empty board later.
    const bool checked = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
                         sqlite3_step(check) == SQLITE_ROW;
    const unsigned char* verdict = checked ? sqlite3_column_text(check, 0) : nullptr;
    if (!verdict || std::string(reinterpret_cast<const char*>(verdict)) != "ok") {
        engine::logWarn("content database %s fails its check: %s", path.c_str(), sqlite3_errmsg(db));
        sound = false;
    }
    sqlite3_finalize(check);
    for (const auto& table : kExpectedTables) {
        if (!sound) break;
        sqlite3_stmt* probe = nullptr;
        const std::string sql = std::string("select ") + table[1] + " from " + table[0] + " limit 0";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &probe, nullptr) != SQLITE_OK) {
            engine::logWarn("content database %s: %s", path.c_str(), sqlite3_errmsg(db));
            sound = false;
        }
        sqlite3_finalize(probe);
    }
    sqlite3_close(db);
    return sound;
}

// Compares text, not numbers: "1.2" sorts before "1.2.1", and "1.10" sorts before "1.9" because
// '1' is below '9'.
bool PubDBUtil::versionSortsBefore(const std::string& version, const std::string& required) {
    return std::lexicographical_compare(version.begin(), version.end(), required.begin(), required.end(),
                                        byteBefore);
}

void PubDBUtil::initDB() {
    bundledPath_.clear();
    const std::string working = workingPath();
    if (!engine::FileUtils::getInstance()->isFileExist(working)) {
        copyDBFile();
    } else {
        std::string version = getDBVersion();
        if (version.empty() || versionSortsBefore(version, DB_VERSION)) {
            copyDBFile();
        } else if (!isSoundContent(working)) {
            engine::logWarn("content database %s is damaged: installed anew from the bundled copy",
                            working.c_str());
            copyDBFile();
        }
    }
    if (isSoundContent(working)) return;
    // Nothing sound could be installed: the bundled copy still gives the game its content.
    const std::string bundled = engine::FileUtils::getInstance()->fullPathForFilename(DB_FILE_NAME);
    if (bundled.empty() || bundled == working) return;
    engine::logError("content database cannot be installed in %s: reading the bundled copy",
                     engine::FileUtils::getInstance()->getWritablePath().c_str());
    bundledPath_ = bundled;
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

void PubDBUtil::openDBWithName(const std::string& name) {
    if (!bundledPath_.empty() && name == DB_FILE_NAME) {
        db_ = openConnection(bundledPath_, true);
        return;
    }
    db_ = openConnection(engine::FileUtils::getInstance()->getWritablePath() + name);
}

DBRows PubDBUtil::searchData(const DBStatement& statement) {
    DBRows rows;
    // A read while a batch is open gets a connection of its own, so the
    // batch's connection and its transaction survive it.
    const bool batchOpen = db_ != nullptr;
    sqlite3* db = nullptr;
    if (batchOpen) {
        db = openConnection(databasePath(), readsBundledCopy());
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
    batchFailed_ = false;
    RunResult result = runStatement(db_, "begin transaction", nullptr);
    if (result.code != SQLITE_OK) {
        engine::logError(kBeginFailed, result.code, result.message.c_str());
        batchFailed_ = true;
    }
}

void PubDBUtil::batchData(const DBStatement& statement) {
    // Once a statement has failed the batch will be rolled back: the rest is not run.
    if (batchFailed_ && db_) return;
    // The inserts of one list share their text: prepare it once per run of them.
    RunResult result;
    if (!batchStatement_ || statement.sql != batchSql_) {
        sqlite3_finalize(batchStatement_);
        batchSql_ = statement.sql;
        result = prepare(db_, batchSql_, &batchStatement_);
    }
    if (result.code == SQLITE_OK && batchStatement_) {
        result = bindAndStep(db_, batchStatement_, statement, nullptr);
        sqlite3_reset(batchStatement_);
        sqlite3_clear_bindings(batchStatement_);
    }
    if (result.code != SQLITE_OK) {
        engine::logError(kBatchFailed, result.code, result.message.c_str());
        batchFailed_ = true;
    }
}

void PubDBUtil::dropBatchStatement() {
    sqlite3_finalize(batchStatement_);
    batchStatement_ = nullptr;
    batchSql_.clear();
}

bool PubDBUtil::endBatch() {
    dropBatchStatement();
    bool committed = false;
    if (!batchFailed_) {
        RunResult result = runStatement(db_, "commit transaction", nullptr);
        committed = result.code == SQLITE_OK;
        if (!committed) engine::logError(kCommitFailed, result.code, result.message.c_str());
    }
    if (!committed && db_) {
        // Half a configuration is worse than the old one: the tables stay as they were.
        runStatement(db_, "rollback transaction", nullptr);
        engine::logWarn("batch rolled back: the tables keep what they held");
    }
    batchFailed_ = false;
    sqlite3_close(db_);
    db_ = nullptr;
    return committed;
}
