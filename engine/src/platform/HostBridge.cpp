/*
 * Lets code call host functions by class name, method name and signature without linking to them.
 * Calls and hasMethod go to the current backend, which by default looks in a registry held in this
 * process. The register, unregister and clear functions always change that registry, even while
 * another backend is set, so their effect shows only when the registry is in use. g_mutex guards
 * the registry, and the backend pointer is atomic.
 */
#include "engine/platform/HostBridge.h"

#include <atomic>
#include <map>
#include <mutex>
#include <tuple>

namespace engine {
namespace {

using Key = std::tuple<std::string, std::string, std::string>;

std::mutex g_mutex;
// Callers must hold g_mutex. The map is built on first use, so registering from another file's
// static initialiser works too.
std::map<Key, HostBridge::Method>& registry() {
    static std::map<Key, HostBridge::Method> r;
    return r;
}

HostBridge::Arg textArg(const std::string& text) {
    HostBridge::Arg a;
    a.text = text;
    return a;
}

HostBridge::Arg boolArg(bool flag) {
    HostBridge::Arg a;
    a.isBool = true;
    a.flag = flag;
    return a;
}

// A missing argument reads as empty text instead of running past the end. The reference may point
// into args, so it must not outlive them.
const std::string& textAt(const std::vector<HostBridge::Arg>& args, size_t i) {
    static const std::string empty;
    return i < args.size() ? args[i].text : empty;
}

bool registryHas(const Key& key) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return registry().count(key) > 0;
}

// The methods registered in this process.
class RegistryBackend : public HostBridge::Backend {
public:
    // Returns whether the method was found, not whether it did anything: an entry with an empty
    // function gives true and an empty result. For an unknown method result is cleared, so no old
    // text is left in it.
    bool call(const std::string& className, const std::string& method, const std::string& signature,
              const std::vector<HostBridge::Arg>& args, std::string* result) override {
        HostBridge::Method fn;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            auto it = registry().find(Key{className, method, signature});
            if (it == registry().end()) {
                if (result) result->clear();
                return false;
            }
            fn = it->second;  // a copy: the host may register or unregister while it runs
        }
        // Runs without g_mutex, so the function may itself call, register or unregister methods
        // without a deadlock.
        std::string value = fn ? fn(args) : std::string();
        if (result) *result = std::move(value);
        return true;
    }
    bool hasMethod(const std::string& className, const std::string& method,
                   const std::string& signature) override {
        return registryHas(Key{className, method, signature});
    }
};

RegistryBackend g_registryBackend;
std::atomic<HostBridge::Backend*> g_backend{&g_registryBackend};

}  // namespace

// Null goes back to the registry. The backend is not owned, and a call that has already fetched
// the old pointer still runs on it, so the old one must outlive such calls.
void HostBridge::setBackend(Backend* backend) {
    g_backend.store(backend ? backend : &g_registryBackend);
}

HostBridge::Backend* HostBridge::getBackend() {
    return g_backend.load();
}

// The same names and signature replace the earlier function; a different signature is a separate
// entry.
void HostBridge::registerMethod(const std::string& className, const std::string& method,
                                const std::string& signature, Method fn) {
    std::lock_guard<std::mutex> lock(g_mutex);
    registry()[Key{className, method, signature}] = std::move(fn);
}

// fn must not be empty: the wrapper around it is never empty, so the check in call does not catch
// it and calling fn throws std::bad_function_call. This holds for the other typed register
// functions too.
void HostBridge::registerVoid(const std::string& className, const std::string& method,
                              std::function<void()> fn) {
    registerMethod(className, method, kVoid, [fn](const std::vector<Arg>&) {
        fn();
        return std::string();
    });
}

void HostBridge::registerString(const std::string& className, const std::string& method,
                                std::function<std::string()> fn) {
    registerMethod(className, method, kString, [fn](const std::vector<Arg>&) { return fn(); });
}

void HostBridge::registerVoidWithString(const std::string& className, const std::string& method,
                                        std::function<void(const std::string&)> fn) {
    registerMethod(className, method, kVoidWithString, [fn](const std::vector<Arg>& args) {
        fn(textAt(args, 0));
        return std::string();
    });
}

void HostBridge::registerVoidWithStringBool(const std::string& className, const std::string& method,
                                            std::function<void(const std::string&, bool)> fn) {
    registerMethod(className, method, kVoidWithStringBool, [fn](const std::vector<Arg>& args) {
        // A missing second argument counts as false.
        fn(textAt(args, 0), args.size() > 1 && args[1].flag);
        return std::string();
    });
}

// The signature must equal the one used to register; the typed helpers use kVoid, kString,
// kVoidWithString and kVoidWithStringBool. An unknown key is ignored.
void HostBridge::unregisterMethod(const std::string& className, const std::string& method,
                                  const std::string& signature) {
    std::lock_guard<std::mutex> lock(g_mutex);
    registry().erase(Key{className, method, signature});
}

void HostBridge::clear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    registry().clear();
}

bool HostBridge::hasMethod(const std::string& className, const std::string& method,
                           const std::string& signature) {
    return getBackend()->hasMethod(className, method, signature);
}

bool HostBridge::call(const std::string& className, const std::string& method, const std::string& signature,
                      const std::vector<Arg>& args, std::string* result) {
    return getBackend()->call(className, method, signature, args, result);
}

// The outcome is dropped, so a missing method passes silently; ask hasMethod first if that
// matters.
void HostBridge::callVoid(const std::string& className, const std::string& method) {
    call(className, method, kVoid, {});
}

// Empty text can mean a missing method or an empty answer; call tells them apart.
std::string HostBridge::callString(const std::string& className, const std::string& method) {
    std::string result;
    call(className, method, kString, {}, &result);
    return result;
}

void HostBridge::callVoidWithString(const std::string& className, const std::string& method,
                                    const std::string& text) {
    call(className, method, kVoidWithString, {textArg(text)});
}

void HostBridge::callVoidWithStringBool(const std::string& className, const std::string& method,
                                        const std::string& text, bool flag) {
    // The order, text then flag, must match the positions read in registerVoidWithStringBool.
    call(className, method, kVoidWithStringBool, {textArg(text), boolArg(flag)});
}

}  // namespace engine
