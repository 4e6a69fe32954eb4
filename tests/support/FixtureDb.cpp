/*
 * Makes and fills SQLite files for tests from plain SQL text. buildFixtureDb deletes the old file
 * and hands over to execOnDb, which opens a connection of its own, runs the text and closes again,
 * so no connection outlives a call. contentSchemaSql supplies table definitions that can be run
 * through either function before rows are inserted.
 */
#include "support/FixtureDb.h"

#include <sqlite3.h>

#include <cstdio>

namespace testsupport {

// A path with no file gets a new one, because of SQLITE_OPEN_CREATE. Unless the SQL opens a
// transaction itself, each statement commits on its own, so the statements before a failing one
// keep their effect.
bool execOnDb(const std::string& path, const std::string& sql, std::string* error) {
    sqlite3* db = nullptr;
    bool ok =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    char* message = nullptr;
    // Fixtures need no durability; skipping the syncs keeps the tests quick.
    if (ok)
        sqlite3_exec(db, "pragma synchronous=off; pragma journal_mode=memory;", nullptr, nullptr, nullptr);
    if (ok) ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    // A failed open leaves message null, so the text comes from the connection, which is null
    // itself only when SQLite could not allocate it. This has to run before sqlite3_close, as the
    // connection owns that text. On success error is left untouched.
    if (!ok && error) *error = message ? message : (db ? sqlite3_errmsg(db) : "cannot open");
    sqlite3_free(message);
    // SQLite usually hands out a connection even when the open fails, so it is closed on both
    // paths; closing null does nothing.
    sqlite3_close(db);
    return ok;
}

bool buildFixtureDb(const std::string& path, const std::string& sql, std::string* error) {
    // The result is ignored because having no old file is an ordinary case.
    std::remove(path.c_str());
    return execOnDb(path, sql, error);
}

// The text is a string literal, so it lives as long as the program and must not be freed. The
// tables are created without "if not exists": running it twice on one file fails at the first
// table.
const char* contentSchemaSql() {
    return R"sql(
create table db_version (name text, versionnum text);
create table chengyu_level_item (id integer, level_num integer, frist_chengyu text, seq_num integer,
    name text, name_split text, isvertical integer, fromrow integer, fromcol integer, connect_index integer,
    connect_word text, sourcword_index integer, soruceword text, toword_index integer,
    invisible_index integer, invisible_word text, chenyu_pinyin text, chenyu_descr text, status integer);
create table chengyucai_level (id integer, imagename text, resulttext text, resulttext_split text,
    chenyu_pinyin text, chenyu_descr text, status integer);
create table chengyu_words (word text);
create table chengyu_base (id integer, name text, pinyin text, abbreviation text, derivation text,
    explanation text, example text);
create index chengyu_base_name on chengyu_base (name);
create table qoz_subject_categories (id integer, word_template text, parent_category text, category text,
    categoryname text, ishavechild integer, showname text, image_name text, ishot integer, status integer,
    sortby integer);
create table qoz_subjects (id integer, word_template text, parent_category text, category text,
    category_name text, resulttext text, resulttext_split text, imageurl text, imagepath text,
    imagename text, level_num integer);
create table qoz_subject_words (word text, category text);
create table app_config (id integer primary key, name text, cname text, startnum integer, addnum integer,
    removenum integer, config_params text, app integer, type integer, version_number text, remarks text,
    sortby integer, status integer);
create table grade_config (id integer, grade integer, grade_name text, grade_descr text, beginnum integer,
    endnum integer, sortby integer, status integer, gold_coin integer, watch_video integer,
    config_params text);
create table cash_config (id integer primary key, price integer, price_name text, price_descr text,
    goldcoin integer, is_new integer, sortby integer, status integer);
create table friend_config (id integer, active_goldcoin integer, contribution_percent integer,
    share_desc text, income_desc text, active_desc text, config_params text, status integer,
    scancode_desc text);
create table honor_config (id integer, honor_no text, honor_name text, honor_descr text, honor_image text,
    level_type integer, level_num integer, sortby integer, status integer, gold_coin integer,
    config_params text);
create table tasks_config (id integer, tasks_no text, tasks_name text, tasks_descr text,
    level_type integer, level_num integer, sortby integer, status integer, gold_coin integer,
    config_params text);
)sql";
}

}  // namespace testsupport
