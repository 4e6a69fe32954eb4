#pragma once

#include <cstdint>
#include <string>

namespace devserver {

// The server's notion of now. Tests pin it (--fixed-time) so that "today" and
// code lifetimes do not depend on when the suite runs.
class ServerClock {
public:
    ServerClock() = default;
    explicit ServerClock(int64_t fixedSeconds) : fixed_(fixedSeconds), isFixed_(true) {}

    int64_t now() const;
    // "YYYY-MM-DD HH:MM:SS" in local time, the way records show dates.
    static std::string dateTime(int64_t seconds);
    // "YYYYMMDD" in local time, the day a coin event counts for.
    static std::string day(int64_t seconds);

private:
    int64_t fixed_ = 0;
    bool isFixed_ = false;
};

}  // namespace devserver
