/*
 * Wraps one sqlite3 statement: the constructor prepares it, bind() sets values, then next() or
 * run() steps it and the column readers look at the current row. If preparing fails, the error is
 * logged and stmt_ stays null, which later calls answer with false, 0 or an empty string.
 */
#include "Statement.h"

#include <sqlite3.h>

#include "Database.h"
#include "ServerLog.h"

namespace devserver {

Statement::Statement(Database& db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &stmt_, nullptr) != SQLITE_OK) {
        ServerLog::line("db prepare failed: " + db.lastError());
        stmt_ = nullptr;
    }
}

Statement::~Statement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

Statement& Statement::bind(int index, int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Statement& Statement::bind(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may go away before the
    // step.
    if (stmt_)
        sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
}

bool Statement::next() {
    if (!stmt_) return false;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) ServerLog::line("db step failed: " + db_.lastError());
    return false;
}

bool Statement::run() {
    if (!stmt_) return false;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    ServerLog::line("db step failed: " + db_.lastError());
    return false;
}

int64_t Statement::integer(int column) const {
    return stmt_ ? sqlite3_column_int64(stmt_, column) : 0;
}

std::string Statement::text(int column) const {
    if (!stmt_) return "";
    // Text first, then size: sqlite3_column_text may convert the value, and the byte count must
    // describe the converted text. SQL NULL gives an empty string.
    const unsigned char* data = sqlite3_column_text(stmt_, column);
    int size = sqlite3_column_bytes(stmt_, column);
    return data ? std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(size)) : "";
}

}  // namespace devserver
