#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "core/HostActivityBridge.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/UserDefault.h"
#include "support/FakeHost.h"
#include "support/TempDir.h"

using engine::Clock;
using engine::UserDefault;
using P = PubUserDefaultUtil;

namespace {

class PubUserDefaultUtilTest : public ::testing::Test {
protected:
    // Folder and clock are set before a test body touches the store, so the store file belongs to
    // the test's own folder and the day part of date-based keys is 20240601.
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
        Clock::setFixedLocal(2024, 6, 1, 10, 0, 0);
    }
    void TearDown() override {
        // The store is a process-wide singleton, so it is dropped here to keep one test's values
        // out of the next. TearDown() runs before the fixture's members are destroyed, which means
        // the temporary folder still exists at this point.
        UserDefault::destroyInstance();
        Clock::useSystemClock();
    }

    // A later start of the app: the store is opened again from its file.
    static UserDefault* restart() {
        // A pointer taken from store() or getInstance() before this call must not be used
        // afterwards, because it belongs to the destroyed instance.
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    static UserDefault* store() { return UserDefault::getInstance(); }

    testsupport::TempDir dir;
};

TEST_F(PubUserDefaultUtilTest, GettersYieldTheirDefaultsBeforeAnyStart) {
    struct Case {
        const char* what;
        int value, expected;
    };
    // The getters run while this array is being built, on a store nothing has written to. Bools
    // widen to int so that one table can hold them with the numbers, and the start time is cast
    // because brace initialisation refuses to narrow a wider type. Fallbacks are not uniformly 0:
    // the per-category level and both ad show counts begin at 1, and sound begins switched on.
    const Case ints[] = {
        {"userJLLevelID", P::getUserJLLevelID(), 0},
        {"userCaiLevelID", P::getUserCaiLevelID(), 0},
        {"userJLIsAllpass", P::getUserJLIsAllpass(), 0},
        {"userCaiIsAllpass", P::getUserCaiIsAllpass(), 0},
        {"userLevelID_", P::getUserLevelId("kouwen"), 1},
        {"mainScrollViewContentOffset", P::getMainScrollViewContentOffset(), 0},
        {"userGoldCoin", P::getUserGoldCoin(), 0},
        {"userAnswerNum", P::getUserAnswerNum(), 0},
        {"userCaiAnswerNum", P::getUserCaiAnswerNum(), 0},
        {"userCaiFilterNum", P::getUserCaiFilterNum(), 0},
        {"witchVideoCount_", P::getWitchVideoCount(), 0},
        {"rewardVideoShowCount", P::getRewardVideoShowCount(), 1},
        {"interstitialShowCount", P::getInterstitialShowCount(), 1},
        {"signinCount", P::getSigninCount(), 0},
        {"userid", P::getUserID(), 0},
        {"sysOffTime", P::getSysOffTime(), 0},
        {"userWxLogin", P::getUserWxIsLogin(), false},
        {"haveCashNew_", P::isHaveCashNewWithPrice(30), false},
        {"agreeSecret", P::isHaveAgreeSecret(), false},
        {"havaShowGuiderTip_", P::isHavaShowGuiderTip(1), false},
        {"openSound", P::isOpenSound(), true},
        {"userStartTime", static_cast<int>(P::getUserStartTime()), 0},
    };
    for (const auto& c : ints) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value, c.expected);
    }
    // The braced list keeps its strings alive for the whole loop, so binding them by reference is
    // valid.
    for (const std::string& text : {P::getLastSigninDate(), P::getUserInvitationCode(), P::getUserWxOpenid(),
                                    P::getUserWxUnionid(), P::getUserWxAvatarurl(), P::getUserWxNickName()})
        EXPECT_EQ(text, "");
}

TEST_F(PubUserDefaultUtilTest, FirstStartWritesTheFirstStartValues) {
    // The clock stands still, so the time read here is exactly the one init() stores a line later.
    const int64_t firstStart = Clock::nowMillis();
    P::init();
    // Reopening the store makes the checks below read what init() left in the file, not what it
    // left in memory.
    restart();

    EXPECT_EQ(P::getUserJLLevelID(), 1);
    EXPECT_EQ(P::getUserCaiLevelID(), 1);
    EXPECT_EQ(P::getUserGoldCoin(), 0);
    EXPECT_EQ(P::getUserAnswerNum(), 3);
    EXPECT_EQ(P::getUserCaiAnswerNum(), 3);
    EXPECT_EQ(P::getUserCaiFilterNum(), 3);
    EXPECT_EQ(P::getUserStartTime(), firstStart);
    EXPECT_EQ(P::getMainScrollViewContentOffset(), 0);
    // The fallbacks passed to the raw reads differ from the expected values (-1 against 15, false
    // against true, and true against the false of haveShowAgreeWin), so a key that was not written
    // fails the check instead of passing by accident.
    EXPECT_EQ(store()->getIntegerForKey("userRainNum", -1), 15);
    EXPECT_EQ(store()->getIntegerForKey("userIsNew", -1), 1);
    EXPECT_TRUE(store()->getBoolForKey("isHaveInitGame", false));
    EXPECT_TRUE(store()->getBoolForKey("isFristRun", false));
    ASSERT_TRUE(store()->hasKey("haveShowAgreeWin"));
    EXPECT_FALSE(store()->getBoolForKey("haveShowAgreeWin", true));
    // Nothing beyond the first-start values: the consent and counters stay unset.
    EXPECT_FALSE(store()->hasKey("agreeSecret"));
    EXPECT_FALSE(store()->hasKey("userid"));
    EXPECT_EQ(P::getUserLevelId("kouwen"), 1);
}

// Player values are moved away from what a first start writes, so an init() that wrote them again
// would show. Only isFristRun, haveShowAgreeWin and the scroll offset are expected to fall back to
// fixed values.
TEST_F(PubUserDefaultUtilTest, LaterStartsResetOnlyThePerStartValues) {
    const int64_t firstStart = Clock::nowMillis();
    P::init();
    P::setUserJLLevelID(12);
    P::setUserCaiLevelID(7);
    P::addUserGoldCoin(4500);
    // The first start grants 3 answers, so taking 2 leaves the 1 that later starts must preserve.
    P::addUserAnswerNum(-2);
    P::setMainScrollViewContentOffset(-640);
    P::setHaveAgreeSecret(true);
    P::setUserLevelId("kouwen", 9);
    P::addWitchVideoCount();
    store()->setBoolForKey("haveShowAgreeWin", true);

    // The first pass reopens the store before init(), the second calls init() again on the live
    // instance. Both have to count as a later start, so the decision cannot rest on the process
    // being new.
    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE(start == 2 ? "second start, new process" : "again in the same process");
        // The hour between starts would expose a rewritten start time, which would then be 3600000
        // ms or more past firstStart. The clock only reaches 12:00 on the same day, so today's
        // video count still reads 1.
        Clock::advanceMillis(3600 * 1000);
        if (start == 2) restart();
        P::init();
        EXPECT_FALSE(store()->getBoolForKey("isFristRun", true));
        EXPECT_FALSE(store()->getBoolForKey("haveShowAgreeWin", true));
        EXPECT_EQ(P::getMainScrollViewContentOffset(), 0);
        EXPECT_EQ(P::getUserJLLevelID(), 12);
        EXPECT_EQ(P::getUserCaiLevelID(), 7);
        EXPECT_EQ(P::getUserGoldCoin(), 4500);
        EXPECT_EQ(P::getUserAnswerNum(), 1);
        EXPECT_EQ(P::getUserCaiAnswerNum(), 3);
        EXPECT_TRUE(P::isHaveAgreeSecret());
        EXPECT_EQ(P::getUserLevelId("kouwen"), 9);
        EXPECT_EQ(P::getWitchVideoCount(), 1);
        EXPECT_EQ(P::getUserStartTime(), firstStart);
    }
}

TEST_F(PubUserDefaultUtilTest, EverySetterStoresUnderItsKeyAndSurvivesARestart) {
    // key only labels the trace. set writes through the class under test, and stored looks in the
    // raw store under the full key, including a suffix such as the category, price or day.
    struct Case {
        const char* key;
        std::function<void()> set;
        std::function<bool(UserDefault*)> stored;
    };
    // init() is not called here, so the adders start from an unset value: adding 3 to
    // userAnswerNum stores 3, whereas after a first start it would give 6.
    const Case cases[] = {
        {"userJLLevelID", [] { P::setUserJLLevelID(5); },
         [](UserDefault* s) { return s->getIntegerForKey("userJLLevelID") == 5; }},
        {"userCaiLevelID", [] { P::setUserCaiLevelID(6); },
         [](UserDefault* s) { return s->getIntegerForKey("userCaiLevelID") == 6; }},
        {"userJLIsAllpass", [] { P::setUserJLIsAllpass(1); },
         [](UserDefault* s) { return s->getIntegerForKey("userJLIsAllpass") == 1; }},
        {"userCaiIsAllpass", [] { P::setUserCaiIsAllpass(1); },
         [](UserDefault* s) { return s->getIntegerForKey("userCaiIsAllpass") == 1; }},
        {"userJLLevelIDMax", [] { P::setUserJLLevelIDMax(300); },
         [](UserDefault* s) { return s->getIntegerForKey("userJLLevelIDMax") == 300; }},
        {"userCaiLevelIDMax", [] { P::setUserCaiLevelIDMax(200); },
         [](UserDefault* s) { return s->getIntegerForKey("userCaiLevelIDMax") == 200; }},
        {"userLevelID_", [] { P::setUserLevelId("naojin_1", 4); },
         [](UserDefault* s) { return s->getIntegerForKey("userLevelID_naojin_1") == 4; }},
        {"mainScrollViewContentOffset", [] { P::setMainScrollViewContentOffset(-120); },
         [](UserDefault* s) { return s->getIntegerForKey("mainScrollViewContentOffset") == -120; }},
        {"userGoldCoin", [] { P::setUserGoldCoin(9000); },
         [](UserDefault* s) { return s->getIntegerForKey("userGoldCoin") == 9000; }},
        {"userAnswerNum", [] { P::addUserAnswerNum(3); },
         [](UserDefault* s) { return s->getIntegerForKey("userAnswerNum") == 3; }},
        {"userCaiAnswerNum", [] { P::addUserCaiAnswerNum(2); },
         [](UserDefault* s) { return s->getIntegerForKey("userCaiAnswerNum") == 2; }},
        {"userCaiFilterNum", [] { P::addUserCaiFilterNum(1); },
         [](UserDefault* s) { return s->getIntegerForKey("userCaiFilterNum") == 1; }},
        {"witchVideoCount_", [] { P::setWitchVideoCount(4); },
         [](UserDefault* s) { return s->getIntegerForKey("witchVideoCount_20240601") == 4; }},
        {"rewardVideoShowCount", [] { P::setRewardVideoShowCount(3); },
         [](UserDefault* s) { return s->getIntegerForKey("rewardVideoShowCount") == 3; }},
        {"interstitialShowCount", [] { P::setInterstitialShowCount(2); },
         [](UserDefault* s) { return s->getIntegerForKey("interstitialShowCount") == 2; }},
        {"lastSigninDate", [] { P::setLastSigninDate("20240601"); },
         [](UserDefault* s) { return s->getStringForKey("lastSigninDate") == "20240601"; }},
        {"signinCount", [] { P::setSigninCount(3); },
         [](UserDefault* s) { return s->getIntegerForKey("signinCount") == 3; }},
        {"userid", [] { P::setUserID(10086); },
         [](UserDefault* s) { return s->getIntegerForKey("userid") == 10086; }},
        {"sysOffTime", [] { P::setSysOffTime(-42); },
         [](UserDefault* s) { return s->getIntegerForKey("sysOffTime") == -42; }},
        {"userInvitationCode", [] { P::setUserInvitationCode("AB12CD"); },
         [](UserDefault* s) { return s->getStringForKey("userInvitationCode") == "AB12CD"; }},
        {"userWxopenid", [] { P::setUserWxOpenid("o-1"); },
         [](UserDefault* s) { return s->getStringForKey("userWxopenid") == "o-1"; }},
        {"userWxunionid", [] { P::setUserWxUnionid("u-1"); },
         [](UserDefault* s) { return s->getStringForKey("userWxunionid") == "u-1"; }},
        {"userWxavatarurl", [] { P::setUserWxAvatarurl("http://a/b.jpg"); },
         [](UserDefault* s) { return s->getStringForKey("userWxavatarurl") == "http://a/b.jpg"; }},
        {"userWxnickname", [] { P::setUserWxNickName("小明"); },
         [](UserDefault* s) { return s->getStringForKey("userWxnickname") == "小明"; }},
        {"userWxLogin", [] { P::setUserWxLogin(true); },
         [](UserDefault* s) { return s->getBoolForKey("userWxLogin"); }},
        {"haveCashNew_", [] { P::setHaveCashNewWithPrice(30, true); },
         [](UserDefault* s) { return s->getBoolForKey("haveCashNew_30"); }},
        {"haveCashNew_ negative", [] { P::setHaveCashNewWithPrice(-5, true); },
         [](UserDefault* s) { return s->getBoolForKey("haveCashNew_-5"); }},
        {"agreeSecret", [] { P::setHaveAgreeSecret(true); },
         [](UserDefault* s) { return s->getBoolForKey("agreeSecret"); }},
        {"havaShowGuiderTip_", [] { P::setIsHavaShowGuiderTip(2, true); },
         [](UserDefault* s) { return s->getBoolForKey("havaShowGuiderTip_2"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        c.set();
        // The store is reopened after each single set, so every value has to outlive the instance
        // it was written to, without help from a later write.
        EXPECT_TRUE(c.stored(restart()));
    }
    // Read back through the getters after the restart as well.
    EXPECT_EQ(P::getUserLevelId("naojin_1"), 4);
    // Price 3 and tip 20 are near misses of the stored 30 and 2. They must read false, which shows
    // that the number is part of the whole key and that neighbouring entries do not share a flag.
    EXPECT_TRUE(P::isHaveCashNewWithPrice(30));
    EXPECT_FALSE(P::isHaveCashNewWithPrice(3));
    EXPECT_TRUE(P::isHavaShowGuiderTip(2));
    EXPECT_FALSE(P::isHavaShowGuiderTip(20));
    EXPECT_EQ(P::getUserWxNickName(), "小明");
    // The getter builds its key from the current day. The clock has not moved since the setter
    // ran, so both use witchVideoCount_20240601.
    EXPECT_EQ(P::getWitchVideoCount(), 4);
}

// Counts up to 7 are stored as given, while 8 and 9 both become 1. This is a reset and not a
// modulo, which would turn 9 into 2. Zero and -1 pass through unchanged.
TEST_F(PubUserDefaultUtilTest, SigninCountStartsTheCycleAgainFromEight) {
    struct Case {
        int given, stored;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {7, 7}, {8, 1}, {9, 1}, {-1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        P::setSigninCount(c.given);
        EXPECT_EQ(P::getSigninCount(), c.stored);
    }
}

// There is no floor at zero: 200 less 300 is stored as -100, and an unset filter count drops from
// 0 to -1. A caller that must not overspend has to compare the balance first.
TEST_F(PubUserDefaultUtilTest, AddersApplyNoBound) {
    P::setUserGoldCoin(200);
    P::addUserGoldCoin(-300);
    EXPECT_EQ(P::getUserGoldCoin(), -100);
    P::addUserCaiFilterNum(-1);
    EXPECT_EQ(P::getUserCaiFilterNum(), -1);
}

TEST_F(PubUserDefaultUtilTest, AddersStopAtTheEndsOfTheStoredRange) {
    const int top = std::numeric_limits<int>::max();
    const int bottom = std::numeric_limits<int>::min();
    // Adding 100 to top - 10 passes the largest int by 90, and the mirrored case passes the
    // smallest by 90. The stored value must stay at the limit, since a plain int addition would
    // overflow, which is undefined in C++.
    P::setUserGoldCoin(top - 10);
    P::addUserGoldCoin(100);
    EXPECT_EQ(P::getUserGoldCoin(), top);
    P::setUserGoldCoin(bottom + 10);
    P::addUserGoldCoin(-100);
    EXPECT_EQ(P::getUserGoldCoin(), bottom);
    // The first add goes from the unset 0 exactly to the limit, and the second must leave it
    // there.
    P::addUserAnswerNum(top);
    P::addUserAnswerNum(top);
    EXPECT_EQ(P::getUserAnswerNum(), top);
}

TEST_F(PubUserDefaultUtilTest, VideoCountIsKeptPerLocalDay) {
    // One second before midnight on the last day of a month, so the 1000 ms step below changes
    // both the month and the day in the key, from 20240630 to 20240701.
    Clock::setFixedLocal(2024, 6, 30, 23, 59, 59);
    P::addWitchVideoCount();
    P::addWitchVideoCount();
    EXPECT_EQ(P::getWitchVideoCount(), 2);
    EXPECT_EQ(store()->getIntegerForKey("witchVideoCount_20240630"), 2);

    // The first video after midnight counts under the new day only.
    Clock::advanceMillis(1000);
    EXPECT_EQ(P::getWitchVideoCount(), 0);
    P::addWitchVideoCount();
    EXPECT_EQ(store()->getIntegerForKey("witchVideoCount_20240701"), 1);
    // The old day's count remains under its own key; a new day starts another entry and does not
    // reset the earlier one.
    EXPECT_EQ(store()->getIntegerForKey("witchVideoCount_20240630"), 2);
}

TEST_F(PubUserDefaultUtilTest, StartTimeIsTruncatedToWholeMilliseconds) {
    // The time is stored as a double and the getter cuts the fraction off: 99.9 gives 99, where
    // rounding would give 100. The second value is far beyond the 32-bit range, so it also fails
    // if the getter passes through an int.
    store()->setDoubleForKey("userStartTime", 99.9);
    EXPECT_EQ(P::getUserStartTime(), 99);
    store()->setDoubleForKey("userStartTime", 1717207200123.75);
    EXPECT_EQ(P::getUserStartTime(), 1717207200123);
    EXPECT_EQ(P::getCurrentTime(), Clock::nowMillis());
}

// A damaged store: what no 64-bit count of milliseconds can hold reads as no start time.
TEST_F(PubUserDefaultUtilTest, StartTimeOutOfRangeCountsAsNone) {
    const struct {
        double stored;
        int64_t read;
    } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
        {-std::numeric_limits<double>::infinity(), 0},
        {1e19, 0},
        {9223372036854775808.0, 0},
        {-1e19, 0},
        {-99.9, -99},
        {9223372036854774784.0, 9223372036854774784},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        store()->setDoubleForKey("userStartTime", c.stored);
        EXPECT_EQ(P::getUserStartTime(), c.read);
    }
}

TEST_F(PubUserDefaultUtilTest, ConsentFlagIsToldToTheHost) {
    {
        // The fake host lives only in this block, so the call after it runs with no host method to
        // reach.
        testsupport::FakeHost host;
        host.provide(HostActivityBridge::kClassName, "setHaveAgreeSecre",
                     engine::HostBridge::kVoidWithString);
        P::setHaveAgreeSecret(true);
        P::setHaveAgreeSecret(false);
        auto calls = host.callsTo("setHaveAgreeSecre");
        ASSERT_EQ(calls.size(), 2u);
        // The flag travels as a string, "1" for true and "0" for false, with one host call per set
        // and in the order of the sets.
        EXPECT_EQ(calls[0].args, std::vector<std::string>{"1"});
        EXPECT_EQ(calls[1].args, std::vector<std::string>{"0"});
        EXPECT_FALSE(P::isHaveAgreeSecret());
    }
    // Without the host method the flag is still stored.
    P::setHaveAgreeSecret(true);
    EXPECT_TRUE(restart()->getBoolForKey("agreeSecret"));
}

}  // namespace
