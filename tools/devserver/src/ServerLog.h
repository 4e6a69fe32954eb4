#pragma once

#include <string>

namespace devserver {

// One line per event on standard error. Callers pass only what is safe to
// show: operation words and outcomes, never a query string, key or token.
class ServerLog {
public:
    static void line(const std::string& text);
};

}  // namespace devserver
