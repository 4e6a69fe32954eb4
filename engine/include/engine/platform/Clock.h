#pragma once

#include <cstdint>

namespace engine {

// The wall clock. Tests fix it at a moment and move it by hand; otherwise it
// reads the system's clock.
class Clock {
public:
    struct LocalTime {
        int year = 0;   // e.g. 2024
        int month = 0;  // 1-12
        int day = 0;    // 1-31
        int hour = 0;
        int minute = 0;
        int second = 0;
        int weekday = 0;  // 0 Sunday
    };

    // Milliseconds since the epoch (seconds * 1000 + microseconds / 1000).
    static int64_t nowMillis();
    static LocalTime localTime();
    static LocalTime localTimeAt(int64_t millis);
    // The moment a local date and time stands for.
    static int64_t millisForLocal(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    static void setFixedMillis(int64_t millis);
    static void setFixedLocal(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // Moves a fixed clock; fixes the clock at the current time first if it was not.
    static void advanceMillis(int64_t delta);
    static void useSystemClock();
    static bool isFixed();
};

}  // namespace engine
