#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The player's key-value store: one SQLite file in WAL mode in the writable
// folder. Every write is committed at once, so a value survives a crash of the
// process from the moment its setter returns; a crash during a write leaves
// the old or the new value. Reads come from a copy held in memory. A store
// that is damaged (not a database, failing SQLite's check, a folder in its
// place) is moved aside, kept for a look, and a fresh one started.
class UserDefault {
public:
    static constexpr const char* kFileName = "UserDefault.db";

    // Opens the store in the writable folder at the first call.
    static UserDefault* getInstance();
    // Closes the store; the next getInstance() opens it again in whatever the
    // writable folder is then.
    static void destroyInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int32_t getIntegerForKey(const std::string& key, int32_t defaultValue = 0);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int32_t value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);

    // Writes are already committed; returns false when the last write could
    // not be stored (the value then lives in memory only).
    bool flush();

    const std::string& path() const { return path_; }
    // False when the file could not be opened and values live in memory only.
    bool isPersistent() const { return db_ != nullptr; }
    // Where the damaged store found at opening was moved; empty when none was.
    const std::string& damagedPath() const { return damagedPath_; }

    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

private:
    enum class Type : int { Bool = 0, Integer = 1, Double = 2, String = 3 };
    struct Value {
        Type type = Type::Integer;
        int64_t integer = 0;
        double real = 0.0;
        std::string text;
    };

    explicit UserDefault(std::string path);
    ~UserDefault();
    bool open();
    void close();
    // True when what sits at path_ is there but is no sound store.
    bool foundDamaged() const;
    bool moveDamagedAside();
    void store(const std::string& key, Value value);
    const Value* find(const std::string& key) const;

    std::mutex mutex_;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    bool lastWriteOk_ = true;
    int openFailure_ = 0;  // SQLite's code of the failed step of open()
    std::string damagedPath_;
    std::unordered_map<std::string, Value> values_;
};

}  // namespace engine
