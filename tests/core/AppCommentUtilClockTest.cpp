/*
 * Pins the engine clock and seeds the engine's random source, then checks the date, time and
 * random-number helpers of AppCommentUtil against exact answers. Date tests choose a time zone
 * first and then set the clock by local calendar fields, so the expected text does not depend on
 * the machine. Clock, zone and random source are shared by the whole process: TearDown puts back
 * the first two, while tests that draw numbers seed the source themselves.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>

#include "core/AppCommentUtil.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Random.h"

using engine::Clock;

namespace {

class AppCommentUtilClockTest : public ::testing::Test {
protected:
    // Runs even after a failed ASSERT has ended a test early, so a pinned clock does not reach the
    // next test.
    void TearDown() override {
        Clock::useSystemClock();
        if (!zone_.empty()) {
            unsetenv("TZ");
            tzset();
        }
    }
    void useZone(const std::string& zone) {
        zone_ = zone;
        setenv("TZ", zone.c_str(), 1);
        // The C library need not reread TZ on every conversion (localtime_r may skip it), so tzset
        // applies the new zone at once.
        tzset();
    }
    // Empty means TZ was not touched; TearDown uses it as its flag.
    std::string zone_;
};

TEST_F(AppCommentUtilClockTest, DatesAreLocalCalendarDaysIncludingMonthAndYearEnds) {
    struct Case {
        int y, mo, d, h, mi, s;
        const char* today;
        const char* yesterday;
    };
    // The day before 1 March is the 29th in 2024 and the 28th in 2023. The year is not padded to
    // four digits: 2 January 999 gives "9990102".
    const Case cases[] = {
        {2024, 6, 15, 12, 0, 0, "20240615", "20240614"},    {2024, 7, 1, 0, 0, 0, "20240701", "20240630"},
        {2024, 5, 1, 23, 59, 59, "20240501", "20240430"},   {2024, 3, 1, 8, 0, 0, "20240301", "20240229"},
        {2023, 3, 1, 8, 0, 0, "20230301", "20230228"},      {2025, 1, 1, 0, 0, 1, "20250101", "20241231"},
        {2024, 12, 31, 23, 59, 59, "20241231", "20241230"}, {999, 1, 2, 12, 0, 0, "9990102", "9990101"},
    };
    for (const char* zone : {"Asia/Shanghai", "UTC", "America/Los_Angeles"}) {
        useZone(zone);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(zone) + " " + c.today);
            Clock::setFixedLocal(c.y, c.mo, c.d, c.h, c.mi, c.s);
            EXPECT_EQ(AppCommentUtil::getCurrentDate(), c.today);
            EXPECT_EQ(AppCommentUtil::getYesterdayDate(), c.yesterday);
        }
    }
}

TEST_F(AppCommentUtilClockTest, YesterdayIsTheDayBeforeOnDaylightSavingDays) {
    useZone("America/New_York");
    struct Case {
        int y, mo, d, h, mi;
        const char* yesterday;
    };
    // In the first row, 24 hours before 23:30 is 00:30 on the same 3 November. In the last, 24
    // hours before 00:30 on 11 March is 23:30 on the 9th. Stepping back by calendar day gets both
    // right.
    const Case cases[] = {
        {2024, 11, 3, 23, 30, "20241102"},  // 25-hour day: 24 h earlier is still the same day
        {2024, 3, 10, 0, 30, "20240309"},
        {2024, 3, 11, 0, 30, "20240310"},  // after a 23-hour day: 24 h earlier is two days back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yesterday);
        Clock::setFixedLocal(c.y, c.mo, c.d, c.h, c.mi);
        EXPECT_EQ(AppCommentUtil::getYesterdayDate(), c.yesterday);
    }
}

TEST_F(AppCommentUtilClockTest, CurrentTimeIsTheClockInMilliseconds) {
    Clock::setFixedMillis(1717207200123);
    EXPECT_EQ(AppCommentUtil::getCurrentTime(), 1717207200123);
    Clock::advanceMillis(1);
    EXPECT_EQ(AppCommentUtil::getCurrentTime(), 1717207200124);
}

TEST_F(AppCommentUtilClockTest, RandNumBounds) {
    struct Case {
        uint64_t lo, hi, expected;
    };
    // Each row has a single possible answer, so the seed does not affect it. The upper bound is
    // excluded: 41..42 can only give 41. An upper bound of 0 gives 0 even from 5, and any other
    // bound not above the lower one gives the lower one, as 9..3 gives 9.
    const Case cases[] = {
        {0, 0, 0}, {5, 0, 0}, {7, 7, 7}, {0, 1, 0}, {41, 42, 41}, {9, 3, 9}, {UINT64_MAX, 1, UINT64_MAX},
    };
    engine::Random::seed(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        EXPECT_EQ(AppCommentUtil::getRandNum(c.lo, c.hi), c.expected);
    }
}

TEST_F(AppCommentUtilClockTest, RandNumIsUniformOverTheHalfOpenRangeWithinOneSecond) {
    Clock::setFixedMillis(1717207200000);  // every call in the same second
    engine::Random::seed(20240601);
    std::set<uint64_t> seen;
    for (int i = 0; i < 20000; ++i) {
        uint64_t r = AppCommentUtil::getRandNum(1, 100);
        ASSERT_GE(r, 1u);
        ASSERT_LT(r, 100u);
        seen.insert(r);
    }
    // 1 to 99 are 99 values, each expected about 200 times in 20000 draws, so a missing one means
    // the range is not covered.
    EXPECT_EQ(seen.size(), 99u);

    seen.clear();
    for (int i = 0; i < 50; ++i) seen.insert(AppCommentUtil::getRandNum(0, 1000000000));
    // Leaves room for a few chance repeats among the 50 draws.
    EXPECT_GT(seen.size(), 45u);

    // 2^40 does not fit in 32 bits, so a result cut to 32 bits would fall below the range.
    const uint64_t big = uint64_t(1) << 40;
    for (int i = 0; i < 100; ++i) {
        uint64_t r = AppCommentUtil::getRandNum(big, big + 3);
        ASSERT_TRUE(r >= big && r < big + 3);
    }
}

TEST_F(AppCommentUtilClockTest, RandNumFollowsTheSeededSourceAndLeavesItsSequenceGoing) {
    Clock::setFixedMillis(1717207200000);
    auto draw = [] {
        std::vector<uint64_t> out;
        for (int i = 0; i < 8; ++i) out.push_back(AppCommentUtil::getRandNum(0, 1000000));
        return out;
    };
    engine::Random::seed(99);
    auto first = draw();
    // A generator restarted at each call would repeat itself within the second.
    EXPECT_GT(std::set<uint64_t>(first.begin(), first.end()).size(), 6u);
    // Drawn straight from the engine's source after the eight calls. It must come back after the
    // replay too, which shows that the calls move the source on by the same amount each time.
    int after = engine::Random::uniformInt(0, 1000000);
    engine::Random::seed(99);
    EXPECT_EQ(draw(), first);
    EXPECT_EQ(engine::Random::uniformInt(0, 1000000), after);
}

}  // namespace
