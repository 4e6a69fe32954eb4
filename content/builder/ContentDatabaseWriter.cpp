/*
 * Builds an SQLite file from a schema and tables of text cells, with all rows inside a single
 * transaction. The calls must come in order: create opens the connection and the transaction,
 * insert may then run once per table, and finish commits and closes. They share the connection in
 * db_. A failing call returns false with a message in error, and rows that were never committed
 * are rolled back when the connection closes.
 */
#include "ContentDatabaseWriter.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "TsvTable.h"

namespace content {

namespace {

// Accepts a cell only if the whole text is one number that fits: "12" passes, while "12a" stops
// short of the terminator and an overflow sets errno. errno is cleared first because strtoll
// leaves an old value in place on success.
bool parseInteger(const std::string& text, long long& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

}  // namespace

// Reached with an open connection only if finish did not succeed; closing then discards the open
// transaction.
ContentDatabaseWriter::~ContentDatabaseWriter() {
    if (db_) {
        sqlite3_close(db_);
    }
}

bool ContentDatabaseWriter::exec(const std::string& sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        error = message ? message : "unknown error";
        // SQLite allocates the message, so it must be copied into error before it is released
        // here.
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool ContentDatabaseWriter::create(const std::string& path, const std::string& schemaSql,
                                   std::string& error) {
    // The result is ignored because having no old file is the normal case.
    std::remove(path.c_str());
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        // SQLite normally hands back a handle even when opening fails, so the message can be read
        // from it and the destructor still closes it.
        error = path + ": " + sqlite3_errmsg(db_);
        return false;
    }
    if (!exec(schemaSql, error)) {
        error = "schema: " + error;
        return false;
    }
    // Begun after the schema, so the tables are already committed while the rows wait for finish.
    // One transaction also spares a commit for each row.
    return exec("begin transaction", error);
}

bool ContentDatabaseWriter::insert(const std::string& table, const TsvTable& rows, std::string& error) {
    // Serves two checks: the keys are the columns the schema knows, and the value tells whether a
    // cell must parse as an integer.
    std::map<std::string, bool> integerColumn;
    {
        sqlite3_stmt* info = nullptr;
        std::string sql = "select name, type from pragma_table_info(?)";
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &info, nullptr);
        sqlite3_bind_text(info, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(info) == SQLITE_ROW) {
            std::string name = reinterpret_cast<const char*>(sqlite3_column_text(info, 0));
            std::string type = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
            integerColumn[name] = type.find("INT") != std::string::npos;
        }
        sqlite3_finalize(info);
    }
    if (integerColumn.empty()) {
        error = table + ": no such table in the schema";
        return false;
    }
    // Names cannot be bound as parameters, so they are joined into the text after being found in
    // the schema. Columns id and name give "(id,name) values (?,?)".
    std::string sql = "insert into " + table + " (";
    std::string marks;
    for (size_t i = 0; i < rows.columns().size(); ++i) {
        const auto& column = rows.columns()[i];
        if (!integerColumn.count(column)) {
            error = table + ": the schema has no column " + column;
            return false;
        }
        sql += (i ? "," : "") + column;
        marks += i ? ",?" : "?";
    }
    sql += ") values (" + marks + ")";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        error = table + ": " + sqlite3_errmsg(db_);
        return false;
    }
    int rowNo = 1;
    for (const auto& row : rows.rows()) {
        ++rowNo;
        // Needed before binding again. Reset keeps the old bindings, so each row must bring a cell
        // for every column.
        sqlite3_reset(stmt);
        for (size_t i = 0; i < row.size(); ++i) {
            int slot = static_cast<int>(i) + 1;
            const auto& cell = row[i];
            // A missing cell becomes NULL, unlike an empty one, which is stored as empty text or
            // rejected in an integer column.
            if (!cell) {
                sqlite3_bind_null(stmt, slot);
            } else if (integerColumn[rows.columns()[i]]) {
                long long value = 0;
                if (!parseInteger(*cell, value)) {
                    error = table + " line " + std::to_string(rowNo) + ": column " + rows.columns()[i] +
                            " needs an integer, got \"" + *cell + "\"";
                    sqlite3_finalize(stmt);
                    return false;
                }
                sqlite3_bind_int64(stmt, slot, value);
            } else {
                sqlite3_bind_text(stmt, slot, cell->c_str(), -1, SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            error = table + " line " + std::to_string(rowNo) + ": " + sqlite3_errmsg(db_);
            sqlite3_finalize(stmt);
            return false;
        }
    }
    sqlite3_finalize(stmt);
    return true;
}

bool ContentDatabaseWriter::finish(std::string& error) {
    if (!exec("commit transaction", error)) {
        return false;
    }
    sqlite3_close(db_);
    // Cleared so that the destructor does not close the connection a second time.
    db_ = nullptr;
    return true;
}

}  // namespace content
