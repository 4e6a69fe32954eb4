/*
 * Keeps one desktop's device ids in a small text file and answers the game's host calls for ids,
 * device description, consent and clipboard. Construction loads the file, makes whichever id is
 * missing, saves if it made one, and only then registers the bridge methods; destruction
 * unregisters them. The ids do not change after that, so they are read without a lock, while the
 * consent value and the clipboard text share one mutex. A new consent value rewrites the file; the
 * clipboard text is not written to it.
 */
#include "DeviceStandIn.h"

#include <SDL.h>
#include <sys/utsname.h>

#include <cctype>
#include <random>
#include <sstream>

#include "core/HostActivityBridge.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostBridge.h"

using engine::HostBridge;

namespace {

const char* const kClass = HostActivityBridge::kClassName;

std::string randomHex(size_t digits) {
    // Ids must differ between machines, so not the game's seedable source.
    std::random_device device;
    // Two draws fill the 64-bit seed, the first supplying its upper half.
    std::mt19937_64 gen((static_cast<uint64_t>(device()) << 32) ^ device());
    static const char* hex = "0123456789abcdef";
    std::string out;
    // The low four bits pick the digit, so 13 gives 'd'.
    for (size_t i = 0; i < digits; ++i) out += hex[gen() & 15];
    return out;
}

std::string newUuid() {
    std::string h = randomHex(32);
    // Index 12 opens the third group, where a version 4 UUID carries its version digit.
    h[12] = '4';
    return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" +
           h.substr(20);
}

// Only characters that need no escaping in a query.
std::string plain(std::string text) {
    for (char& c : text) {
        // isalnum is undefined for negative values, which a plain char can hold for bytes above
        // 127.
        unsigned char u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '-' && c != '.' && c != '_') c = '_';
    }
    return text.empty() ? "unknown" : text;
}

}  // namespace

DeviceStandIn::DeviceStandIn() : path_(engine::FileUtils::getInstance()->getWritablePath() + kFileName) {
    load();
    bool changed = false;
    if (uuid_.empty()) {
        uuid_ = newUuid();
        changed = true;
    }
    if (androidId_.empty()) {
        androidId_ = randomHex(16);
        changed = true;
    }
    if (changed) save();

    // The callbacks hold this, so the object must outlive their registrations.
    HostBridge::registerString(kClass, "getOpenUUIDValue", [this] { return uuid_; });
    HostBridge::registerString(kClass, "getAndroidIDValue", [this] { return androidId_; });
    HostBridge::registerString(kClass, "getDeviceInfo", [this] { return deviceInfo(); });
    HostBridge::registerVoidWithString(kClass, "setHaveAgreeSecre",
                                       [this](const std::string& v) { setAgreed(v); });
    HostBridge::registerVoidWithString(kClass, "copyToClipboard", [this](const std::string& t) { copy(t); });
}

DeviceStandIn::~DeviceStandIn() {
    HostBridge::unregisterMethod(kClass, "getOpenUUIDValue", HostBridge::kString);
    HostBridge::unregisterMethod(kClass, "getAndroidIDValue", HostBridge::kString);
    HostBridge::unregisterMethod(kClass, "getDeviceInfo", HostBridge::kString);
    HostBridge::unregisterMethod(kClass, "setHaveAgreeSecre", HostBridge::kVoidWithString);
    HostBridge::unregisterMethod(kClass, "copyToClipboard", HostBridge::kVoidWithString);
}

// Runs before the callbacks are registered, so agreed_ is written without the lock.
void DeviceStandIn::load() {
    std::istringstream in(engine::FileUtils::getInstance()->getStringFromFile(path_));
    std::string line;
    while (std::getline(in, line)) {
        // Splits at the first '=', so a value may contain more: a=b=c gives name a and value b=c.
        // When a name repeats, its last line wins.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
        if (name == "uuid") uuid_ = value;
        if (name == "androidid") androidId_ = value;
        if (name == "agree_secret") agreed_ = value;
    }
}

void DeviceStandIn::save() const {
    std::string text = "uuid=" + uuid_ + "\nandroidid=" + androidId_ + "\n";
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!agreed_.empty()) text += "agree_secret=" + agreed_ + "\n";
    }
    if (!engine::FileUtils::getInstance()->writeStringToFile(text, path_))
        engine::logWarn("desktop device: could not keep the device ids in %s", path_.c_str());
}

std::string DeviceStandIn::deviceInfo() const {
    utsname name{};
    std::string system = "Linux", release;
    // If uname fails, release stays empty and plain() turns it into "unknown", while the system
    // remains Linux.
    if (uname(&name) == 0) {
        system = name.sysname;
        release = name.release;
    }
    return "mobile_type=zqfz-desktop&os=" + plain(system) + "&os_version=" + plain(release);
}

std::string DeviceStandIn::agreedSecret() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return agreed_;
}

std::string DeviceStandIn::clipboard() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return clipboard_;
}

void DeviceStandIn::setAgreed(const std::string& value) {
    {
        // Released before save(), which locks the same non-recursive mutex and would otherwise
        // deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        agreed_ = value;
    }
    save();
}

void DeviceStandIn::copy(const std::string& text) {
    {
        // Scoped so that SDL is called without the lock held.
        std::lock_guard<std::mutex> lock(mutex_);
        clipboard_ = text;
    }
    // The offscreen driver has no clipboard; the text is still kept above.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) != 0)
        engine::logDebug("desktop clipboard: %s", SDL_GetError());
}
