#pragma once

#include <cstdint>
#include <string>

struct sqlite3_stmt;

namespace devserver {

class Database;

// A prepared statement with values bound as parameters (1-based), finalized
// when it goes.
class Statement {
public:
    Statement(Database& db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, int64_t value);
    Statement& bind(int index, const std::string& value);
    // Moves to the next row; false at the end or on an error (logged).
    bool next();
    // Runs a statement that yields no rows; false on an error (logged).
    bool run();
    int64_t integer(int column) const;
    std::string text(int column) const;
    bool ok() const { return stmt_ != nullptr; }

private:
    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace devserver
