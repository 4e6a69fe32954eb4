/*
 * Gives wall-clock time in milliseconds since the epoch, or a frozen time set by the caller, and
 * converts between that and local calendar fields. Both nowMillis and localTime follow the frozen
 * value while g_fixed is set. It then moves only through setFixedMillis, setFixedLocal or
 * advanceMillis.
 */
#include "engine/platform/Clock.h"

#include <sys/time.h>

#include <atomic>
#include <ctime>

namespace engine {
namespace {

std::atomic<bool> g_fixed{false};
std::atomic<int64_t> g_fixedMillis{0};

int64_t systemMillis() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    // Widened before multiplying, so a 32-bit time_t cannot overflow.
    return static_cast<int64_t>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
}

}  // namespace

int64_t Clock::nowMillis() {
    return g_fixed ? g_fixedMillis.load() : systemMillis();
}

Clock::LocalTime Clock::localTime() {
    return localTimeAt(nowMillis());
}

// For -1 the division gives -1000 / 1000 = -1, where plain -1 / 1000 would give second 0.
Clock::LocalTime Clock::localTimeAt(int64_t millis) {
    // Floor, so a moment before the epoch falls into the right second.
    time_t seconds = static_cast<time_t>(millis >= 0 ? millis / 1000 : (millis - 999) / 1000);
    struct tm parts {};
    localtime_r(&seconds, &parts);
    LocalTime t;
    t.year = parts.tm_year + 1900;
    t.month = parts.tm_mon + 1;
    t.day = parts.tm_mday;
    t.hour = parts.tm_hour;
    t.minute = parts.tm_min;
    t.second = parts.tm_sec;
    t.weekday = parts.tm_wday;
    return t;
}

int64_t Clock::millisForLocal(int year, int month, int day, int hour, int minute, int second) {
    struct tm parts {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // Lets mktime work out whether daylight saving applies on that date.
    parts.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&parts)) * 1000;
}

void Clock::setFixedMillis(int64_t millis) {
    // Stored before the flag, so a reader that sees g_fixed also sees this value.
    g_fixedMillis = millis;
    g_fixed = true;
}

void Clock::setFixedLocal(int year, int month, int day, int hour, int minute, int second) {
    setFixedMillis(millisForLocal(year, month, day, hour, minute, second));
}

// On a running clock this first freezes it at the current time, then adds delta.
void Clock::advanceMillis(int64_t delta) {
    if (!g_fixed) setFixedMillis(systemMillis());
    g_fixedMillis += delta;
}

void Clock::useSystemClock() {
    g_fixed = false;
}

bool Clock::isFixed() {
    return g_fixed;
}

}  // namespace engine
