#pragma once

#include <string>

// Calls to the static methods of the host application's activity class. A
// method the host does not have makes a call do nothing and a text result "".
class HostActivityBridge {
public:
    static constexpr const char* kClassName = "org/zqfz/HostActivity";

    static void callVoid(const std::string& method);
    static std::string callString(const std::string& method);
    static void callVoidWithString(const std::string& method, const std::string& text);
    static void callVoidWithStringBool(const std::string& method, const std::string& text, bool flag);
};
