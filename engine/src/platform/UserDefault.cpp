#include "engine/platform/UserDefault.h"

#include <sqlite3.h>

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

UserDefault* g_instance = nullptr;
std::mutex g_instanceMutex;

// Accepts text only if strtoll uses it to the end: "42" gives 42, while "42px" and "4.5" stop
// early and fail. errno is cleared first because strtoll sets it on overflow but never resets it.
// On failure out is untouched.
bool parseInteger(const std::string& text, int64_t& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

bool parseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (*end != '\0') return false;
    out = v;
    return true;
}

// Casting a double outside the int32 range is undefined, so the limits are tested first: 3e9
// becomes 2147483647, NaN becomes 0, and 2.9 is cut to 2.
int32_t clampToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    if (v <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance) {
        auto* files = FileUtils::getInstance();
        // SQLite creates a missing file but not a missing directory.
        files->createDirectory(files->getWritablePath());
        g_instance = new UserDefault(files->getWritablePath() + kFileName);
    }
    return g_instance;
}

void UserDefault::destroyInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    delete g_instance;
    g_instance = nullptr;
}

UserDefault::UserDefault(std::string path) : path_(std::move(path)) {
    if (open()) return;
    close();
    // A damaged store would keep the game on memory-only values for good: it
    // is kept aside, and a fresh one takes its place as on a first start.
    if (foundDamaged() && moveDamagedAside()) {
        values_.clear();
        if (open()) return;
        close();
    }
    logError("key-value store %s cannot be opened; values are kept in memory only", path_.c_str());
    values_.clear();
}

bool UserDefault::foundDamaged() const {
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0) return false;
    if (S_ISDIR(info.st_mode)) return true;
    return openFailure_ == SQLITE_NOTADB || openFailure_ == SQLITE_CORRUPT;
}

bool UserDefault::moveDamagedAside() {
    std::string aside = path_ + ".damaged";
    struct stat info {};
    for (int n = 2; ::stat(aside.c_str(), &info) == 0; ++n) aside = path_ + ".damaged-" + std::to_string(n);
    if (std::rename(path_.c_str(), aside.c_str()) != 0) {
        logError("key-value store %s is damaged and cannot be moved aside: %s", path_.c_str(),
                 std::strerror(errno));
        return false;
    }
    // Its log belongs to it; the shared-memory index is rebuilt from nothing.
    std::rename((path_ + "-wal").c_str(), (aside + "-wal").c_str());
    std::remove((path_ + "-shm").c_str());
    damagedPath_ = aside;
    logError("key-value store %s is damaged: kept as %s, starting a fresh store", path_.c_str(),
             aside.c_str());
    return true;
}

UserDefault::~UserDefault() {
    close();
}

bool UserDefault::open() {
    openFailure_ = sqlite3_open_v2(path_.c_str(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (openFailure_ != SQLITE_OK) {
        logError("sqlite open failed: %s", db_ ? sqlite3_errmsg(db_) : "out of memory");
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // WAL with NORMAL sync: a commit is one append to the log, which the
    // kernel keeps when the process dies; recovery on open replays or drops
    // a torn tail, never half a transaction.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
        " WITHOUT ROWID;";
    char* error = nullptr;
    if ((openFailure_ = sqlite3_exec(db_, setup, nullptr, nullptr, &error)) != SQLITE_OK) {
        logError("sqlite setup failed: %s", error ? error : "?");
        sqlite3_free(error);
        return false;
    }
    // A cut or overwritten page may read as no rows at all: every page is checked once.
    sqlite3_stmt* check = nullptr;
    std::string verdict;
    if ((openFailure_ = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr)) == SQLITE_OK) {
        const int rc = sqlite3_step(check);
        const unsigned char* text = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
        verdict = text ? reinterpret_cast<const char*>(text) : sqlite3_errmsg(db_);
        if (verdict != "ok") openFailure_ = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
    } else {
        verdict = sqlite3_errmsg(db_);
    }
    sqlite3_finalize(check);
    if (openFailure_ != SQLITE_OK) {
        logError("sqlite check failed: %s", verdict.c_str());
        return false;
    }
    sqlite3_stmt* all = nullptr;
    if ((openFailure_ = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM kv", -1, &all, nullptr)) !=
        SQLITE_OK) {
        logError("sqlite read failed: %s", sqlite3_errmsg(db_));
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        int type = sqlite3_column_int(all, 1);
        if (!key || type < 0 || type > 3) continue;
        Value v;
        v.type = static_cast<Type>(type);
        switch (v.type) {
            case Type::Bool:
            case Type::Integer:
                v.integer = sqlite3_column_int64(all, 2);
                break;
            case Type::Double:
                v.real = sqlite3_column_double(all, 2);
                break;
            case Type::String: {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(all, 2));
                v.text.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(all, 2)));
                break;
            }
        }
        values_[key] = std::move(v);
    }
    sqlite3_finalize(all);
    if (rc != SQLITE_DONE) {
        openFailure_ = rc;
        logError("sqlite read failed: %s", sqlite3_errmsg(db_));
        return false;
    }
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?, ?, ?)", -1, &put_,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?", -1, &remove_, nullptr) != SQLITE_OK) {
        logError("sqlite prepare failed: %s", sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

void UserDefault::close() {
    // Statements go before the connection, since sqlite3_close() refuses with SQLITE_BUSY while
    // any remain. Finalizing null does nothing, so a half-finished open() can be closed and a
    // second call is harmless.
    sqlite3_finalize(put_);
    sqlite3_finalize(remove_);
    put_ = remove_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Takes no lock: callers already hold mutex_, and locking a std::mutex twice would deadlock. They
// may use the pointer only while they hold it.
const UserDefault::Value* UserDefault::find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// Memory is updated even if the database write fails, so getters see the new value for the rest of
// the run while lastWriteOk_ records the failure.
void UserDefault::store(const std::string& key, Value value) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (put_) {
        // SQLITE_STATIC makes SQLite keep the pointer without a copy, so key and value must stay
        // unchanged through the step; value is moved into the map only after the bindings are
        // cleared.
        sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(put_, 2, static_cast<int>(value.type));
        switch (value.type) {
            case Type::Bool:
            case Type::Integer:
                sqlite3_bind_int64(put_, 3, value.integer);
                break;
            case Type::Double:
                sqlite3_bind_double(put_, 3, value.real);
                break;
            case Type::String:
                sqlite3_bind_text(put_, 3, value.text.data(), static_cast<int>(value.text.size()),
                                  SQLITE_STATIC);
                break;
        }
        int rc = sqlite3_step(put_);
        lastWriteOk_ = rc == SQLITE_DONE;
        if (!lastWriteOk_) logError("key-value write failed: %s", sqlite3_errmsg(db_));
        sqlite3_reset(put_);
        sqlite3_clear_bindings(put_);
    } else {
        lastWriteOk_ = false;
    }
    values_[key] = std::move(value);
}

// Numbers count as true when not zero. Of texts, only the exact "true" and "false" convert; "1" or
// "True" gives the default.
bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* v = find(key);
    if (!v) return defaultValue;
    switch (v->type) {
        case Type::Bool:
        case Type::Integer:
            return v->integer != 0;
        case Type::Double:
            return v->real != 0.0;
        case Type::String:
            if (v->text == "true") return true;
            if (v->text == "false") return false;
            return defaultValue;
    }
    return defaultValue;
}

// Numbers out of range are clamped, not refused. A stored double 2.9 gives 2, but the text "2.9"
// gives the default, since parseInteger() stops at the point.
int32_t UserDefault::getIntegerForKey(const std::string& key, int32_t defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* v = find(key);
    if (!v) return defaultValue;
    int64_t parsed = 0;
    switch (v->type) {
        case Type::Bool:
        case Type::Integer:
            return clampToInt32(static_cast<double>(v->integer));
        case Type::Double:
            return clampToInt32(v->real);
        case Type::String:
            return parseInteger(v->text, parsed) ? clampToInt32(double(parsed)) : defaultValue;
    }
    return defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* v = find(key);
    if (!v) return defaultValue;
    double parsed = 0;
    switch (v->type) {
        case Type::Bool:
        case Type::Integer:
            return static_cast<double>(v->integer);
        case Type::Double:
            return v->real;
        case Type::String:
            return parseDouble(v->text, parsed) ? parsed : defaultValue;
    }
    return defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* v = find(key);
    if (!v) return defaultValue;
    char buffer[64];
    switch (v->type) {
        case Type::Bool:
            return v->integer ? "true" : "false";
        case Type::Integer:
            return std::to_string(v->integer);
        case Type::Double:
            // 17 significant digits are enough to get the same double back: 0.1 is written as
            // 0.10000000000000001. The longest number takes 24 characters, so the buffer has room
            // to spare.
            std::snprintf(buffer, sizeof buffer, "%.17g", v->real);
            return buffer;
        case Type::String:
            return v->text;
    }
    return defaultValue;
}

// Each setter fills only the field its type is read back from: Bool and Integer share integer,
// Double uses real and String uses text.
void UserDefault::setBoolForKey(const std::string& key, bool value) {
    Value v;
    v.type = Type::Bool;
    v.integer = value ? 1 : 0;
    store(key, std::move(v));
}

void UserDefault::setIntegerForKey(const std::string& key, int32_t value) {
    Value v;
    v.type = Type::Integer;
    v.integer = value;
    store(key, std::move(v));
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    Value v;
    v.type = Type::Double;
    v.real = value;
    store(key, std::move(v));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    Value v;
    v.type = Type::String;
    v.text = value;
    store(key, std::move(v));
}

bool UserDefault::hasKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    return find(key) != nullptr;
}

void UserDefault::deleteValueForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Erased before the test for a database, so the key is gone for getters in memory-only mode
    // too.
    values_.erase(key);
    if (!remove_) return;
    sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    lastWriteOk_ = sqlite3_step(remove_) == SQLITE_DONE;
    if (!lastWriteOk_) logError("key-value delete failed: %s", sqlite3_errmsg(db_));
    sqlite3_reset(remove_);
}

// Nothing waits to be written here, as each statement commits on its own. The result is that of
// the latest write tried, so an earlier failure no longer shows after a later success.
bool UserDefault::flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastWriteOk_;
}

}  // namespace engine
