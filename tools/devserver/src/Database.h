#pragma once

#include <mutex>
#include <string>

struct sqlite3;

namespace devserver {

// One SQLite connection shared by every listener thread. Callers hold lock()
// for a whole operation, so reads and writes of one request never interleave
// with another's.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool open(const std::string& path, std::string& error);
    bool exec(const char* sql);
    sqlite3* handle() const { return db_; }
    std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock<std::recursive_mutex>(mutex_); }
    std::string lastError() const;
    // Rows changed by the last statement.
    int changes() const;

private:
    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;
};

}  // namespace devserver
