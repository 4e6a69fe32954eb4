#pragma once

#include <string>

// The Java package of the host's classes as a path ("org/zqfz"), a build setting.
#ifndef ZQFZ_JAVA_PACKAGE_PATH
#error "ZQFZ_JAVA_PACKAGE_PATH names the host's Java package; the build sets it"
#endif

// Calls to the static methods of the host application's activity class. A
// method the host does not have makes a call do nothing and a text result "".
class HostActivityBridge {
public:
    static constexpr const char* kClassName = ZQFZ_JAVA_PACKAGE_PATH "/HostActivity";
    // The host class whose native methods the library implements.
    static constexpr const char* kNativesClassName = ZQFZ_JAVA_PACKAGE_PATH "/JniTestHelper";
    // The engine's loop class, through which the host starts the library and runs its frames.
    static constexpr const char* kEngineLoopClassName = ZQFZ_JAVA_PACKAGE_PATH "/EngineLoop";

    static void callVoid(const std::string& method);
    static std::string callString(const std::string& method);
    static void callVoidWithString(const std::string& method, const std::string& text);
    static void callVoidWithStringBool(const std::string& method, const std::string& text, bool flag);
};
