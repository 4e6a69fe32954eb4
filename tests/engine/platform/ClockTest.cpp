/*
 * Pins two process-wide services to known inputs: the clock is frozen at a chosen local time and
 * moved by hand, and the random source is seeded twice to compare both runs. The clock is handed
 * back to the system at the end of its test, because its state is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"

using engine::Clock;
using engine::Random;

namespace {

TEST(Clock, FixedClockGivesLocalDatePartsAndAdvances) {
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    Clock::setFixedLocal(2024, 12, 31, 23, 59, 30);
    EXPECT_TRUE(Clock::isFixed());
    int64_t start = Clock::nowMillis();
    EXPECT_EQ(start, 1735660770000);  // 15:59:30 UTC
    auto t = Clock::localTime();
    EXPECT_EQ(t.year, 2024);
    EXPECT_EQ(t.month, 12);
    EXPECT_EQ(t.day, 31);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.second, 30);

    // 30 s and 5 ms after 23:59:30 is 00:00:00.005, so second, hour, day, month and year roll over
    // together.
    Clock::advanceMillis(30 * 1000 + 5);
    EXPECT_EQ(Clock::nowMillis(), start + 30005);
    t = Clock::localTime();
    EXPECT_EQ(t.year, 2025);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.second, 0);

    Clock::useSystemClock();
    EXPECT_FALSE(Clock::isFixed());
    int64_t system = static_cast<int64_t>(std::time(nullptr)) * 1000;
    EXPECT_NEAR(static_cast<double>(Clock::nowMillis()), static_cast<double>(system), 2000.0);
}

TEST(Random, SeededSourceRepeatsAndStaysInRange) {
    Random::seed(42);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::uniformInt(3, 8));
    Random::seed(42);
    for (int i = 0; i < 100; ++i) {
        int v = Random::uniformInt(3, 8);
        EXPECT_EQ(v, first[i]);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 8);
    }
    std::vector<bool> seen(5);
    // The upper bound is exclusive: 3..7 map to slots 0..4, and all five must turn up.
    for (int v : first) seen[v - 3] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 5);
    // An empty or reversed range gives the lower bound.
    EXPECT_EQ(Random::uniformInt(4, 4), 4);
    EXPECT_EQ(Random::uniformInt(4, 1), 4);
    EXPECT_EQ(Random::uniformInt(0, 1), 0);
}

}  // namespace
