/*
 * Opens and configures the server's one SQLite connection, runs plain statements on it and closes
 * it at the end. A failed statement is logged and reported as false.
 */
#include "Database.h"

#include <sqlite3.h>

#include "ServerLog.h"

namespace devserver {

Database::~Database() {
    if (db_) sqlite3_close(db_);
}

bool Database::open(const std::string& path, std::string& error) {
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must still be closed;
        // the message is copied before that.
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // Waits up to two seconds for another connection's lock before giving up.
    sqlite3_busy_timeout(db_, 2000);
    exec("pragma journal_mode=wal");
    exec("pragma foreign_keys=on");
    return true;
}

bool Database::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        ServerLog::line(std::string("db error: ") + (message ? message : "?"));
        sqlite3_free(message);
        return false;
    }
    return true;
}

int Database::changes() const {
    return db_ ? sqlite3_changes(db_) : 0;
}

std::string Database::lastError() const {
    return db_ ? sqlite3_errmsg(db_) : "no database";
}

}  // namespace devserver
