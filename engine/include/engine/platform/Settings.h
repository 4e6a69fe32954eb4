#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace engine {

// Deployment values: one file of name=value lines ("#" starts a comment),
// read from the writable folder, else found through the resource search.
// For development an environment variable ZQFZ_<KEY in upper case, other
// characters as "_"> overrides the file.
class Settings {
public:
    static constexpr const char* kFileName = "zqfz.settings";

    // Loads the file at the first call.
    static Settings* getInstance();
    static void destroyInstance();

    // Forgets what was read and reads the file again; false when there is none.
    bool reload();
    bool loadFromFile(const std::string& path);
    // Takes the place of the file's value (the environment still wins).
    void set(const std::string& key, const std::string& value);

    bool has(const std::string& key) const;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    int64_t getInt(const std::string& key, int64_t defaultValue = 0) const;
    double getDouble(const std::string& key, double defaultValue = 0.0) const;
    bool getBool(const std::string& key, bool defaultValue = false) const;

    // Where the values came from, if anywhere.
    const std::string& sourcePath() const { return sourcePath_; }

    static std::string environmentName(const std::string& key);
    static bool isSecretKey(const std::string& key);
    // key=value, with the value masked for secrets.
    static std::string describe(const std::string& key, const std::string& value);
    // Logs every known value, secrets masked.
    void logAll() const;

private:
    Settings() = default;
    bool lookup(const std::string& key, std::string& out) const;
    void parse(const std::string& text);

    mutable std::mutex mutex_;
    std::map<std::string, std::string> values_;
    std::string sourcePath_;
};

}  // namespace engine
