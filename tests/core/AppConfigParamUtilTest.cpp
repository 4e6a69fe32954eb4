#include <gtest/gtest.h>

#include <climits>

#include "core/AppConfigParamUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "data/DataTestEnv.h"
#include "engine/platform/Clock.h"
#include "engine/platform/UserDefault.h"

using P = PubUserDefaultUtil;

namespace {

class AppConfigParamUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Clock::setFixedMillis(1767268800000);
        // The instance is shared by all tests that use util, so the row left by the last one is
        // replaced by an empty one. The rotation length is not reset here, so a test that relies
        // on it calls setMaxMod or uses its own instance.
        util->setAppConfigInfo({});
    }
    void TearDown() override {
        // Runs before the fixture's members are destroyed, so env still exists while the user
        // defaults are dropped.
        engine::UserDefault::destroyInstance();
        engine::Clock::useSystemClock();
    }

    // Stores a "params_config" row with these switches.
    void params(const std::string& text) {
        AppConfigInfo info;
        // Must not be 0, because a row with id 0 is treated as no row.
        info.id = 1;
        info.name = "params_config";
        info.type = 3;
        info.config_params = text;
        util->setAppConfigInfo(info);
    }

    // Declared before util, so it is set up before getInstance is called.
    DataTestEnv env;
    AppConfigParamUtil* util = AppConfigParamUtil::getInstance();
};

TEST_F(AppConfigParamUtilTest, WithoutARowEverySwitchIsOffAndLimitsAreTheDefaults) {
    EXPECT_EQ(util->getAppConfigInfo().id, 0);
    EXPECT_FALSE(util->isOpenCash());
    EXPECT_FALSE(util->isOpenCashBtn());
    EXPECT_FALSE(util->isOpenSpendCoin());
    EXPECT_FALSE(util->isOpenShareCoin());
    EXPECT_FALSE(util->isOpenBanner());
    EXPECT_FALSE(util->isAuditStatus());
    EXPECT_EQ(util->getMaxVideoCount(), 50);
    EXPECT_EQ(util->getMaxDoubleCoinNum(), 10);
    EXPECT_EQ(util->getRewardvideoMod(), 3);
    EXPECT_FALSE(util->isShowBu());
    EXPECT_FALSE(util->isShowGDT());
    EXPECT_EQ(util->getValueFromConfig("open_cash"), "");

    // A row whose id is 0 counts as none.
    params("open_cash=1");
    // Changes only the id and leaves open_cash=1 in the text, so the id alone must turn the switch
    // off.
    AppConfigInfo info = util->getAppConfigInfo();
    info.id = 0;
    util->setAppConfigInfo(info);
    EXPECT_FALSE(util->isOpenCash());
}

TEST_F(AppConfigParamUtilTest, LoadsTheLastParamsConfigRowOfTheAppWideType) {
    // The first row must win: its name and type match and its sortby of 2 beats the 1 of the
    // second. The other three have a higher sortby but a wrong type, a trailing space in the name
    // or another name, so any of them would win if its condition were not applied.
    env.installWorkingCopy(
        "insert into app_config(name,type,sortby,status,config_params) values"
        "('params_config',3,2,1,'open_cash=1&max_videocount=7'),"
        "('params_config',3,1,1,'open_cash=0'),"
        "('params_config',1,3,1,'open_cash=0'),"
        "('params_config ',3,4,1,'open_cash=0'),"
        "('other',3,5,1,'open_cash=0');");
    util->initAppConfigInfo();
    EXPECT_TRUE(util->isOpenCash());
    EXPECT_EQ(util->getMaxVideoCount(), 7);

    // A reload that finds no row clears the one stored before.
    env.installWorkingCopy();
    util->initAppConfigInfo();
    EXPECT_EQ(util->getAppConfigInfo().id, 0);
    EXPECT_FALSE(util->isOpenCash());
}

TEST_F(AppConfigParamUtilTest, SwitchesAreOnOnlyForExactlyOne) {
    struct Case {
        std::string params;
        bool cash, spend, share, banner, audit;
    };
    // Spending and sharing both need open_cash to be exactly "1". Spending is then on when its own
    // switch is missing or empty and off for "0", while sharing needs its own "1". The banner and
    // audit switches do not depend on open_cash. Values are compared as text, so "01" and "1 " are
    // off.
    const Case cases[] = {
        {"open_cash=1", true, true, false, false, false},
        {"open_cash=1&open_spendcoin=&open_sharecoin=1", true, true, true, false, false},
        {"open_cash=1&open_spendcoin=0&open_sharecoin=01", true, false, false, false, false},
        {"open_cash=1 &open_banner=1&audit_status=1", false, false, false, true, true},
        {"open_cash=01&open_spendcoin=1&open_sharecoin=1", false, false, false, false, false},
        {"open_banner=1 &audit_status=2", false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        params(c.params);
        EXPECT_EQ(util->isOpenCash(), c.cash);
        EXPECT_EQ(util->isOpenSpendCoin(), c.spend);
        EXPECT_EQ(util->isOpenShareCoin(), c.share);
        EXPECT_EQ(util->isOpenBanner(), c.banner);
        EXPECT_EQ(util->isAuditStatus(), c.audit);
    }
}

TEST_F(AppConfigParamUtilTest, NumbersFallBackToTheirDefaults) {
    struct Case {
        std::string value;
        int expected;
    };
    // The leading whole number is used, so "7.9" gives 7, and a value too large for int stops at
    // INT_MAX. Text with no number gives the default of 50, but "0" and negative numbers are kept
    // as real limits.
    const Case cases[] = {
        {"7", 7}, {"7.9", 7}, {"-2", -2}, {"abc", 50}, {"", 50}, {"0", 0}, {"99999999999", INT_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        params("max_videocount=" + c.value);
        EXPECT_EQ(util->getMaxVideoCount(), c.expected);
    }
    params("max_doublecoinnum=3&rewardvideo_mod=x");
    EXPECT_EQ(util->getMaxDoubleCoinNum(), 3);
    EXPECT_EQ(util->getRewardvideoMod(), 3);
}

TEST_F(AppConfigParamUtilTest, VideosAreOfferedUpToTheDailyLimit) {
    // The limit itself is still allowed: a video is offered while the count is not above it. With
    // a limit of 0 the first one is offered and the second is not; with the default of 50, a count
    // of 50 passes and 51 does not.
    params("max_videocount=0");
    EXPECT_TRUE(util->isShowRewardVideo());
    P::addWitchVideoCount();
    EXPECT_FALSE(util->isShowRewardVideo());

    params("open_cash=1");
    P::setWitchVideoCount(50);
    EXPECT_TRUE(util->isShowRewardVideo());
    P::setWitchVideoCount(51);
    EXPECT_FALSE(util->isShowRewardVideo());
}

TEST_F(AppConfigParamUtilTest, CashButtonShowsOnceTheTimerHasPassed) {
    params("open_cash=1&open_cash_timer=-1");
    // No first start stored: elapsed is 0, still above -1.
    EXPECT_TRUE(util->isOpenCashBtn());

    params("open_cash=1&open_cash_timer=0");
    // Stores the first start at the pinned time. Elapsed time counts in whole seconds and must be
    // greater than the timer: after 500 ms it is 0, not above 0, and after 1500 ms it is 1.
    P::init();
    engine::Clock::advanceMillis(500);
    EXPECT_FALSE(util->isOpenCashBtn());
    engine::Clock::advanceMillis(1000);
    EXPECT_TRUE(util->isOpenCashBtn());

    params("open_cash=1&open_cash_timer=60");
    // Now 59.5 seconds since the first start, which counts as 59. The next step makes it 61, above
    // the timer of 60.
    engine::Clock::advanceMillis(58000);
    EXPECT_FALSE(util->isOpenCashBtn());
    engine::Clock::advanceMillis(1500);
    EXPECT_TRUE(util->isOpenCashBtn());

    // By now 61 seconds have passed, yet an empty, non-numeric or missing timer keeps the button
    // hidden. With open_cash off, even a timer of -1 does not show it.
    for (const char* text : {"open_cash=1&open_cash_timer=", "open_cash=1&open_cash_timer=x", "open_cash=1",
                             "open_cash=0&open_cash_timer=-1"}) {
        SCOPED_TRACE(text);
        params(text);
        EXPECT_FALSE(util->isOpenCashBtn());
    }
}

TEST_F(AppConfigParamUtilTest, RewardedVideoNetworksTakeTheirTurns) {
    params(
        "rewardvideo_mod=3&open_bud_rewardvideo=1&bud_mod_rewardvideo=1&open_gdt_rewardvideo=1"
        "&gdt_mod_rewardvideo=2");
    util->setMaxMod();
    EXPECT_EQ(util->getMaxMod(), 3);
    std::vector<std::string> turns;
    for (int i = 0; i < 4; ++i) {
        turns.push_back(std::to_string(P::getRewardVideoShowCount()) + (util->isShowBu() ? "bud" : "") +
                        (util->isShowGDT() ? "gdt" : ""));
        util->changeShowCount();
    }
    EXPECT_EQ(turns, (std::vector<std::string>{"1bud", "2gdt", "3", "1bud"}));

    // The shipped rotation: GDT holds the last slot, the one equal to the length.
    params(
        "rewardvideo_mod=2&open_bud_rewardvideo=1&bud_mod_rewardvideo=1&open_gdt_rewardvideo=1"
        "&gdt_mod_rewardvideo=2");
    util->setMaxMod();
    P::setRewardVideoShowCount(1);
    turns.clear();
    for (int i = 0; i < 3; ++i) {
        turns.push_back(std::to_string(P::getRewardVideoShowCount()) + (util->isShowBu() ? "bud" : "") +
                        (util->isShowGDT() ? "gdt" : ""));
        util->changeShowCount();
    }
    EXPECT_EQ(turns, (std::vector<std::string>{"1bud", "2gdt", "1bud"}));

    // A slot beyond the rotation never matches; the list form needs its commas.
    params(
        "rewardvideo_mod=3&open_bud_rewardvideo=1&bud_mod_rewardvideo=4&open_gdt_rewardvideo=1"
        "&gdt_mod_rewardvideo=1,3");
    P::setRewardVideoShowCount(3);
    EXPECT_FALSE(util->isShowBu());
    EXPECT_FALSE(util->isShowGDT());
    params("open_bud_rewardvideo=0&bud_mod_rewardvideo=,3,&open_gdt_rewardvideo=1&gdt_mod_rewardvideo=,1,3,");
    EXPECT_FALSE(util->isShowBu());
    EXPECT_TRUE(util->isShowGDT());
}

TEST_F(AppConfigParamUtilTest, ListSlotMatchesBeforeTheRotationLengthIsKnown) {
    // The rotation length is set once, by the first show: a fresh instance
    // has not had one, whatever other tests did to the game's instance.
    AppConfigParamUtil fresh;
    params("open_gdt_rewardvideo=1&gdt_mod_rewardvideo=,2,&open_bud_rewardvideo=1&bud_mod_rewardvideo=2");
    // params stores the row in the shared instance, so it is copied over to the fresh one.
    fresh.setAppConfigInfo(util->getAppConfigInfo());
    // Both networks name position 2, one as the list ",2," and the other as a plain number. Only
    // the list form matches while the length is 0.
    P::setRewardVideoShowCount(2);
    ASSERT_EQ(fresh.getMaxMod(), 0);
    EXPECT_TRUE(fresh.isShowGDT());
    EXPECT_FALSE(fresh.isShowBu());
    // While the length is 0 the position stays at 1.
    fresh.changeShowCount();
    EXPECT_EQ(P::getRewardVideoShowCount(), 1);
    // A position below 1 is brought back to 1 as well.
    P::setRewardVideoShowCount(-4);
    fresh.changeShowCount();
    EXPECT_EQ(P::getRewardVideoShowCount(), 1);
    // Once the length is known the position moves on, and the numbered slot
    // matches in its turn.
    fresh.setMaxMod();
    EXPECT_EQ(fresh.getMaxMod(), 3);
    fresh.changeShowCount();
    EXPECT_EQ(P::getRewardVideoShowCount(), 2);
    EXPECT_TRUE(fresh.isShowBu());
    EXPECT_TRUE(fresh.isShowGDT());
}

TEST_F(AppConfigParamUtilTest, RotationLengthCountsTheNetworksWhenNotSet) {
    struct Case {
        std::string params;
        int maxMod;
    };
    // A positive rewardvideo_mod is used as it is, and a missing one gives the default of 3 even
    // with one network on. Zero or less means counting the networks whose switch is exactly "1",
    // so "01" adds nothing and the length can be 0.
    const Case cases[] = {
        {"rewardvideo_mod=0&open_bud_rewardvideo=1&open_gdt_rewardvideo=1", 2},
        {"rewardvideo_mod=-1&open_bud_rewardvideo=1&open_gdt_rewardvideo=1&open_admob_rewardvideo=1", 3},
        {"rewardvideo_mod=0&open_admob_rewardvideo=01", 0},
        {"open_bud_rewardvideo=1", 3},
        {"rewardvideo_mod=5&open_admob_rewardvideo=1", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        params(c.params);
        util->setMaxMod();
        EXPECT_EQ(util->getMaxMod(), c.maxMod);
    }
}

TEST_F(AppConfigParamUtilTest, SwitchTextIsLoggedAtDebugLevelOnly) {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    engine::setMinLogLevel(engine::LogLevel::Debug);
    // Installed before the row is stored, so the single line expected below covers both storing
    // the row and reading the switch.
    engine::setLogSink([&](engine::LogLevel level, const std::string& line) {
        lines.push_back({level, line});
    });
    params("open_cash=1");
    util->isOpenCash();
    // The sink refers to the local vector, so it must be removed before the test returns. Doing it
    // ahead of the ASSERT covers an early return too.
    engine::setLogSink(nullptr);
    engine::setMinLogLevel(engine::LogLevel::Info);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, engine::LogLevel::Debug);
    EXPECT_EQ(lines[0].second, "config_params:open_cash=1");
}

}  // namespace
