/*
 * Holds key=value settings read from a file, with environment variables taking priority over them.
 * The first getInstance loads the file through FileUtils, so the writable path and search folders
 * should be set before that, or reload called afterwards. Typed getters all go through lookup and
 * fall back to the caller's default. mutex_ guards the values, and a separate lock guards creation
 * of the instance.
 */
#include "engine/platform/Settings.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

Settings* g_instance = nullptr;
std::mutex g_instanceMutex;

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

Settings* Settings::getInstance() {
    // Held during the first load as well, so nothing called from reload may call getInstance: this
    // mutex is not recursive.
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance) {
        g_instance = new Settings();
        g_instance->reload();
    }
    return g_instance;
}

void Settings::destroyInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    delete g_instance;
    g_instance = nullptr;
}

// Drops all values first, including those from set, so they are gone even if no file is found. A
// file in the writable folder wins over one found in the search folders.
bool Settings::reload() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        values_.clear();
        sourcePath_.clear();
    }
    auto* files = FileUtils::getInstance();
    std::string path = files->getWritablePath() + kFileName;
    if (!files->isFileExist(path)) path = files->fullPathForFilename(kFileName);
    if (path.empty() || !files->isFileExist(path)) return false;
    return loadFromFile(path);
}

// Adds to the current values instead of replacing them all, so files can be layered, the later one
// winning. If reading fails, the values stay as they were.
bool Settings::loadFromFile(const std::string& path) {
    std::vector<char> data;
    if (!FileUtils::getInstance()->readFile(path, data)) {
        logWarn("settings file %s cannot be read", path.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    parse(std::string(data.begin(), data.end()));
    sourcePath_ = path;
    return true;
}

// The caller holds mutex_. Only the first '=' splits, so " a = b=c " stores "b=c" under "a". A '#'
// starts a comment only at the start of a line, and a repeated key keeps its last value.
void Settings::parse(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = trim(line.substr(0, eq));
        if (!key.empty()) values_[key] = trim(line.substr(eq + 1));
    }
}

void Settings::set(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_[key] = value;
}

// "net.time-out" becomes "ZQFZ_NET_TIME_OUT". Keys that differ only in case or punctuation share
// one variable.
std::string Settings::environmentName(const std::string& key) {
    std::string name = "ZQFZ_";
    for (char c : key) {
        name += std::isalnum(static_cast<unsigned char>(c))
                    ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                    : '_';
    }
    return name;
}

// The environment is asked first, so it hides even a value given to set. A variable that is set
// but empty counts as found.
bool Settings::lookup(const std::string& key, std::string& out) const {
    if (const char* env = std::getenv(environmentName(key).c_str())) {
        out = env;
        return true;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    out = it->second;
    return true;
}

bool Settings::has(const std::string& key) const {
    std::string unused;
    return lookup(key, unused);
}

// A key that exists with an empty value gives "", not the default, unlike getInt and getDouble.
std::string Settings::getString(const std::string& key, const std::string& defaultValue) const {
    std::string v;
    return lookup(key, v) ? v : defaultValue;
}

int64_t Settings::getInt(const std::string& key, int64_t defaultValue) const {
    std::string v;
    if (!lookup(key, v) || v.empty()) return defaultValue;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it, so an old error would otherwise reject
    // a good number.
    errno = 0;
    long long n = std::strtoll(v.c_str(), &end, 10);
    // Text after the number, as in "12ms", rejects the whole value.
    if (errno != 0 || *end != '\0') {
        logWarn("setting %s is not a whole number", key.c_str());
        return defaultValue;
    }
    return n;
}

double Settings::getDouble(const std::string& key, double defaultValue) const {
    std::string v;
    if (!lookup(key, v) || v.empty()) return defaultValue;
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    if (*end != '\0') {
        logWarn("setting %s is not a number", key.c_str());
        return defaultValue;
    }
    return d;
}

bool Settings::getBool(const std::string& key, bool defaultValue) const {
    std::string v;
    if (!lookup(key, v)) return defaultValue;
    v = lower(v);
    if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
    if (v == "0" || v == "false" || v == "no" || v == "off") return false;
    // An unknown word gives the default without a warning.
    return defaultValue;
}

// Matches parts of names, so a harmless "hotkey" is masked too.
bool Settings::isSecretKey(const std::string& key) {
    std::string k = lower(key);
    return k.find("secret") != std::string::npos || k.find("key") != std::string::npos;
}

std::string Settings::describe(const std::string& key, const std::string& value) {
    // An empty secret is shown as empty, so the log reveals that it is unset without showing real
    // ones.
    return key + "=" + (isSecretKey(key) ? std::string(value.empty() ? "" : "****") : value);
}

void Settings::logAll() const {
    std::map<std::string, std::string> copy;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Copied because lookup takes mutex_ itself, and holding it across the loop would
        // deadlock.
        copy = values_;
    }
    log("settings from %s", sourcePath_.empty() ? "defaults" : sourcePath_.c_str());
    for (auto& [key, value] : copy) {
        std::string effective;
        // Logs the value in force, which may come from the environment. Keys set only there are
        // not listed.
        lookup(key, effective);
        log("  %s", describe(key, effective).c_str());
    }
}

}  // namespace engine
