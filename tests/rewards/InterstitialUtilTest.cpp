/*
 * Checks which network an interstitial is preloaded from and shown by, and how the network's
 * events travel back. A stored slot number picks the network: a preload reads it, and a show reads
 * it and moves it on, wrapping at the number of networks switched on. The configuration comes from
 * a database table or is set directly by the tests, and the host records the resulting calls. The
 * service is shared between tests, so each test hands it back without a listener or configuration.
 * The last test covers the banner's switch.
 */
#include <gtest/gtest.h>

#include "data/DataConstants.h"
#include "rewards/BannerAdapter.h"
#include "rewards/InterstitialUtil.h"
#include "rewards/RewardsTestEnv.h"
#include "support/FixtureDb.h"

using P = PubUserDefaultUtil;

namespace {

// Keeps both kinds of event in one list, so their order is checked along with their number.
struct Listener : InterstitialUtilDelegate {
    std::vector<std::string> calls;
    void interstitialWillShow() override { calls.push_back("will show"); }
    void interstitialFinished() override { calls.push_back("finished"); }
};

class InterstitialUtilTest : public rewardstest::RewardsTest {
protected:
    // Made once the writable folder is this test's: the service reads the database as it is made.
    void SetUp() override {
        rewardstest::RewardsTest::SetUp();
        util = InterstitialUtil::getInstance();
    }
    // The service outlives the test, and a listener on the test's stack is already gone here.
    // Clearing both settings keeps the next test from inheriting a dangling pointer or an old
    // rotation.
    void TearDown() override {
        util->setDelegate(nullptr);
        util->setAppConfigInfo({});
        rewardstest::RewardsTest::TearDown();
    }
    // Sets the configuration without touching the database. The id only has to differ from 0, the
    // value the service reports when it found no row.
    void config(const std::string& text) {
        AppConfigInfo info;
        info.id = 7;
        info.name = "params_config";
        info.config_params = text;
        util->setAppConfigInfo(info);
    }
    // The two networks name their host methods differently, one with ScreenVideo and the other
    // with Interstitial, so both words are needed. Requests and shows stay in one list to keep
    // their relative order.
    std::vector<std::string> adCalls() const {
        std::vector<std::string> out;
        for (auto& c : host.calls())
            if (c.method.find("Interstitial") != std::string::npos ||
                c.method.find("ScreenVideo") != std::string::npos)
                out.push_back(c.method);
        return out;
    }
    InterstitialUtil* util = nullptr;
};

}  // namespace

// Slot 1 belongs to Bud and slot 2 to GDT. The first show moves the slot from 1 to 2, so the next
// preload asks GDT; the second show passes the maximum of 2 and returns to 1. Two rounds prove the
// wrap.
TEST_F(InterstitialUtilTest, ShowsAlternateAndEachPreloadAsksForTheCurrentSlot) {
    config("open_bud_interstitial=1&bud_mod_interstitial=1&open_gdt_interstitial=1&gdt_mod_interstitial=2");
    P::setInterstitialShowCount(1);
    for (int i = 0; i < 2; ++i) {
        util->initInterstitial();
        util->showInterstitial();
        util->initInterstitial();
        util->showInterstitial();
    }
    EXPECT_EQ(adCalls(), (std::vector<std::string>{"requestBudScreenVideo", "showBudScreenVideo",
                                                   "requestGDTInterstitial", "showGDTInterstitial",
                                                   "requestBudScreenVideo", "showBudScreenVideo",
                                                   "requestGDTInterstitial", "showGDTInterstitial"}));
    EXPECT_EQ(util->getMaxMod(), 2);
}

TEST_F(InterstitialUtilTest, SwitchesAndSlotsAsTheyCome) {
    // maxMod counts the networks that are switched on, whatever slots they have: 0, 1 or 2. The
    // slot after the show follows from it. From slot 1, a maximum of 1 wraps back to 1, while a
    // maximum of 2 moves on to 2.
    struct Case {
        const char* params;
        int storedSlot;
        std::vector<std::string> calls;  // one preload, then one show
        int maxMod;
        int slotAfter;
    } cases[] = {
        // Only Bud on, but in slot 2 of a rotation of 1: never selected, the show falls back to Bud.
        {"open_bud_interstitial=1&bud_mod_interstitial=2", 1, {"showBudScreenVideo"}, 1, 1},
        {"open_bud_interstitial=1&bud_mod_interstitial=1",
         1,
         {"requestBudScreenVideo", "showBudScreenVideo"},
         1,
         1},
        // A slot stored as 0 or below starts again at 1.
        {"open_bud_interstitial=1&bud_mod_interstitial=1", 0, {"showBudScreenVideo"}, 1, 1},
        {"open_bud_interstitial=1&bud_mod_interstitial=1&open_gdt_interstitial=1&gdt_mod_interstitial=2",
         -3,
         {"showBudScreenVideo"},
         2,
         1},
        // Both off: rotation 0, the slot stays 1, Bud shows.
        {"open_bud_interstitial=0&open_gdt_interstitial=0", 1, {"showBudScreenVideo"}, 0, 1},
        // A slot list is no number here.
        {"open_gdt_interstitial=1&gdt_mod_interstitial=,1,", 1, {"showBudScreenVideo"}, 1, 1},
        // Both networks in one slot: both are preloaded, Bud shows.
        {"open_bud_interstitial=1&bud_mod_interstitial=1&open_gdt_interstitial=1&gdt_mod_interstitial=1",
         1,
         {"requestBudScreenVideo", "requestGDTInterstitial", "showBudScreenVideo"},
         2,
         2},
        {"open_gdt_interstitial=1&gdt_mod_interstitial=1",
         1,
         {"requestGDTInterstitial", "showGDTInterstitial"},
         1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        // The host keeps adding to its record, so the calls of the previous case have to go before
        // this one is compared.
        host.clearCalls();
        config(c.params);
        P::setInterstitialShowCount(c.storedSlot);
        // The preload comes first because the show moves the slot: in the other order the two
        // could concern different networks.
        util->initInterstitial();
        util->showInterstitial();
        EXPECT_EQ(adCalls(), c.calls);
        EXPECT_EQ(util->getMaxMod(), c.maxMod);
        EXPECT_EQ(P::getInterstitialShowCount(), c.slotAfter);
    }
}

TEST_F(InterstitialUtilTest, TheConfigurationIsReadOnceAndWithoutItEveryShowIsBudAndNothingPreloads) {
    const std::string db = engine::FileUtils::getInstance()->getWritablePath() + DB_FILE_NAME;
    // Builds two rows with the name the service looks for and one with another name between them.
    // The first row switches GDT off, so reading it instead of the last one would give a different
    // answer.
    auto rows = [](const std::string& params) {
        return "insert into app_config(name,type,sortby,status,config_params) values"
               "('params_config',3,1,1,'open_gdt_interstitial=0'),('other',3,2,1,''),"
               "('params_config',3,3,1,'" +
               params + "');";
    };
    ASSERT_TRUE(testsupport::buildFixtureDb(db, std::string(testsupport::contentSchemaSql()) +
                                                    rows("open_gdt_interstitial=1&gdt_mod_interstitial=1")));
    util->loadAppConfigInfo();
    EXPECT_EQ(util->getValueFromConfig("open_gdt_interstitial"), "1") << "the last such row wins";

    // Base data changes the table later: nothing changes until the next start.
    ASSERT_TRUE(testsupport::execOnDb(db, "delete from app_config;" + rows("open_gdt_interstitial=0")));
    P::setInterstitialShowCount(1);
    util->initInterstitial();
    util->showInterstitial();
    // The table now says GDT is off, yet GDT is still used: the service works from the copy it
    // loaded before.
    EXPECT_EQ(adCalls(), (std::vector<std::string>{"requestGDTInterstitial", "showGDTInterstitial"}));

    host.clearCalls();
    ASSERT_TRUE(testsupport::execOnDb(db, "delete from app_config;"));
    // An explicit load does read the table again. Finding no row, it replaces the earlier
    // configuration with an empty one, recognised by id 0.
    util->loadAppConfigInfo();
    EXPECT_EQ(util->getAppConfigInfo().id, 0);
    util->initInterstitial();
    util->showInterstitial();
    util->showInterstitial();
    EXPECT_EQ(adCalls(), (std::vector<std::string>{"showBudScreenVideo", "showBudScreenVideo"}));
}

TEST_F(InterstitialUtilTest, EventsArePassedOnAtOnceToTheListenerThatIsSet) {
    Listener listener;
    // No listener is set yet, so these events must simply be dropped.
    budScreenVideoWillShow();
    budScreenVideoFinished();
    util->showInterstitial();  // the adapters now report to the service
    budScreenVideoFinished();
    EXPECT_TRUE(listener.calls.empty());
    util->setDelegate(&listener);
    budScreenVideoWillShow();
    budScreenVideoFinished();
    // Makes GDT the network of slot 1, so the next show connects its adapter and both networks are
    // seen to report to the same listener.
    config("open_gdt_interstitial=1&gdt_mod_interstitial=1");
    P::setInterstitialShowCount(1);
    util->showInterstitial();
    gdtInterstitialWillShow();
    gdtInterstitialFinished();
    // No time is advanced before this comparison, so the events must have been delivered within
    // the host's calls.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"will show", "finished", "will show", "finished"}));
}

TEST_F(InterstitialUtilTest, TheBannerIsAskedForOnlyWhileItsSwitchIsOnAndAlwaysHidden) {
    BannerAdapter* banner = BannerAdapter::getInstance();
    params("open_banner=0");
    banner->requestBanner();
    // The switch is off, but hiding still goes through; a banner already on screen could otherwise
    // not be taken away.
    banner->hiddenBanner();
    EXPECT_EQ(host.count("requestBanner"), 0u);
    EXPECT_EQ(host.count("hiddenBanner"), 1u);
    params("open_banner=1");
    banner->requestBanner();
    ASSERT_EQ(host.count("requestBanner"), 1u);
    EXPECT_EQ(host.callsTo("requestBanner")[0].args, std::vector<std::string>{"bud"});
    // The signature must match the Java method: one string argument and no return value.
    EXPECT_EQ(host.callsTo("requestBanner")[0].signature, "(Ljava/lang/String;)V");
}
