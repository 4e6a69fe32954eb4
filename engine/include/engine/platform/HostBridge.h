#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// The library's way into the host application: static methods found by
// class name, method name and type signature, looked up anew at every call.
// A call to a method the host does not have does nothing and yields "".
// Calls go to the backend in place: a Java VM on the phone, else the
// registry below, where the desktop host and the tests put their methods.
class HostBridge {
public:
    static constexpr const char* kVoid = "()V";
    static constexpr const char* kString = "()Ljava/lang/String;";
    static constexpr const char* kVoidWithString = "(Ljava/lang/String;)V";
    static constexpr const char* kVoidWithStringBool = "(Ljava/lang/String;Z)V";

    struct Arg {
        bool isBool = false;
        std::string text;
        bool flag = false;
    };
    using Method = std::function<std::string(const std::vector<Arg>& args)>;

    // Where calls go. Called on any thread.
    class Backend {
    public:
        virtual ~Backend() = default;
        // false, with *result cleared, when the class or the method is not there.
        virtual bool call(const std::string& className, const std::string& method,
                          const std::string& signature, const std::vector<Arg>& args,
                          std::string* result) = 0;
        virtual bool hasMethod(const std::string& className, const std::string& method,
                               const std::string& signature) = 0;
    };
    // The backend must outlive every call; null puts the registry back.
    static void setBackend(Backend* backend);
    static Backend* getBackend();

    static void registerMethod(const std::string& className, const std::string& method,
                               const std::string& signature, Method fn);
    static void registerVoid(const std::string& className, const std::string& method,
                             std::function<void()> fn);
    static void registerString(const std::string& className, const std::string& method,
                               std::function<std::string()> fn);
    static void registerVoidWithString(const std::string& className, const std::string& method,
                                       std::function<void(const std::string&)> fn);
    static void registerVoidWithStringBool(const std::string& className, const std::string& method,
                                           std::function<void(const std::string&, bool)> fn);
    static void unregisterMethod(const std::string& className, const std::string& method,
                                 const std::string& signature);
    static void clear();

    // Through the backend in place.
    static bool hasMethod(const std::string& className, const std::string& method,
                          const std::string& signature);

    // false when the method is not there.
    static bool call(const std::string& className, const std::string& method, const std::string& signature,
                     const std::vector<Arg>& args, std::string* result = nullptr);
    static void callVoid(const std::string& className, const std::string& method);
    static std::string callString(const std::string& className, const std::string& method);
    static void callVoidWithString(const std::string& className, const std::string& method,
                                   const std::string& text);
    static void callVoidWithStringBool(const std::string& className, const std::string& method,
                                       const std::string& text, bool flag);
};

}  // namespace engine
