/*
 * Supplies the current time in seconds, either pinned or from the system, and formats seconds as
 * local date text. Both formatters go through localParts(), so they follow the process's time
 * zone.
 */
#include "ServerClock.h"

#include <cstdio>
#include <ctime>

namespace devserver {

namespace {

std::tm localParts(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts;
}

}  // namespace

int64_t ServerClock::now() const {
    if (isFixed_) return fixed_;
    return static_cast<int64_t>(std::time(nullptr));
}

std::string ServerClock::dateTime(int64_t seconds) {
    std::tm p = localParts(seconds);
    char text[96];
    // tm counts years from 1900 and months from 0, hence the additions.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.tm_year + 1900, p.tm_mon + 1,
                  p.tm_mday, p.tm_hour, p.tm_min, p.tm_sec);
    return text;
}

std::string ServerClock::day(int64_t seconds) {
    std::tm p = localParts(seconds);
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d", p.tm_year + 1900, p.tm_mon + 1, p.tm_mday);
    return text;
}

}  // namespace devserver
