/*
 * Checks the service that chooses a network for each reward video and passes the result to whoever
 * is listening. Shows go through a stored slot that moves on after every ordinary show, while
 * audit mode uses its own pair of host methods and leaves the slot alone. A result is accepted
 * only while a show is outstanding, and is delivered 0.1 s later to the listener set at that
 * moment. The tests call the host's entry functions directly and advance time to watch that delay.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "rewards/RewardVideoUtil.h"
#include "rewards/RewardsTestEnv.h"

using P = PubUserDefaultUtil;

namespace {

// Writes both flags of a result into the text, so a success reads "finished 11" and a failure
// "finished 00".
struct Listener : RewardVideoUtilDelegate {
    std::vector<std::string> calls;
    void rewardVideoWillShow() override { calls.push_back("will show"); }
    void rewardVideoFinished(bool a, bool b) override {
        calls.push_back(std::string("finished ") + (a ? "1" : "0") + (b ? "1" : "0"));
    }
};

class RewardVideoUtilTest : public rewardstest::RewardsTest {
protected:
    void SetUp() override {
        rewardstest::RewardsTest::SetUp();
        util = RewardVideoUtil::getInstance();
    }
    RewardVideoUtil* util = nullptr;

    // Which network each show went to, by the host method it called.
    std::vector<std::string> showsInOrder() const {
        std::vector<std::string> out;
        for (auto& c : host.calls())
            if (c.method.rfind("show", 0) == 0) out.push_back(c.method);
        return out;
    }
    // Gives an empty string if nothing was requested; otherwise the latest request wins.
    std::string lastPreload() const {
        std::string last;
        for (auto& c : host.calls())
            if (c.method.rfind("request", 0) == 0) last = c.method;
        return last;
    }
};

}  // namespace

TEST_F(RewardVideoUtilTest, ShowsFollowTheRotationAndAPreloadAsksForTheNextSlot) {
    params(
        "rewardvideo_mod=3&open_bud_rewardvideo=1&bud_mod_rewardvideo=1&open_gdt_rewardvideo=1"
        "&gdt_mod_rewardvideo=2");
    P::setRewardVideoShowCount(1);
    // Slot 1 is Bud, slot 2 GDT, and slot 3 belongs to no network and falls back to Bud. Each
    // preload follows a show, so it asks for the slot after it: the show in slot 1 is followed by
    // a GDT request, the one in slot 2 by a Bud request for slot 3, and the one in slot 3 by Bud
    // again for slot 1.
    const char* preloads[] = {"requestGDTRewardVideo", "requestBudRewardVideo", "requestBudRewardVideo",
                              "requestGDTRewardVideo", "requestBudRewardVideo", "requestBudRewardVideo"};
    for (const char* expected : preloads) {
        util->showVideoReward();
        util->requestVideoReward();
        EXPECT_EQ(lastPreload(), expected);
    }
    EXPECT_EQ(showsInOrder(),
              (std::vector<std::string>{"showBudRewardVideo", "showGDTRewardVideo", "showBudRewardVideo",
                                        "showBudRewardVideo", "showGDTRewardVideo", "showBudRewardVideo"}));
    EXPECT_EQ(BudRewardVideoAdapter::getInstance()->getDelegate(), util);
    EXPECT_EQ(GDTRewardVideoAdapter::getInstance()->getDelegate(), util);
}

TEST_F(RewardVideoUtilTest, ReviewModeUsesBudsAuditPairAndLeavesTheRotation) {
    // GDT owns slot 1 here, so without audit mode these shows would go to GDT.
    params("audit_status=1&open_gdt_rewardvideo=1&gdt_mod_rewardvideo=1");
    P::setRewardVideoShowCount(1);
    util->initVideoReward();
    util->showVideoReward();
    util->showVideoReward();
    EXPECT_EQ(host.count("requestBudRewardVideoAudit"), 1u);
    EXPECT_EQ(host.count("showBudRewardVideoAudit"), 2u);
    EXPECT_EQ(host.count("showGDTRewardVideo") + host.count("showBudRewardVideo"), 0u);
    EXPECT_EQ(P::getRewardVideoShowCount(), 1);
}

TEST_F(RewardVideoUtilTest, WithoutAConfigurationOrWithBothNetworksOffEveryShowGoesToBud) {
    P::setRewardVideoShowCount(0);
    util->requestVideoReward();
    util->showVideoReward();
    EXPECT_EQ(lastPreload(), "requestBudRewardVideo");
    EXPECT_EQ(showsInOrder(), std::vector<std::string>{"showBudRewardVideo"});
    // The log carries the slot as it was before the show moved it from 0 to 1.
    EXPECT_NE(std::find(logLines.begin(), logLines.end(), "showVideoReward:0"), logLines.end());
    EXPECT_EQ(P::getRewardVideoShowCount(), 1) << "the slot still moves on";

    // The slots are assigned, but Bud's switch is 0 and GDT's is absent. A slot alone does not
    // bring a network into play.
    params("rewardvideo_mod=2&open_bud_rewardvideo=0&bud_mod_rewardvideo=1&gdt_mod_rewardvideo=2");
    util->showVideoReward();
    util->showVideoReward();
    EXPECT_EQ(showsInOrder(),
              (std::vector<std::string>{"showBudRewardVideo", "showBudRewardVideo", "showBudRewardVideo"}));
}

TEST_F(RewardVideoUtilTest, TheResultReachesTheListenerOfThatMoment0Point1SecondsLater) {
    Listener first, second;
    util->setDelegate(&first);
    util->showVideoReward();
    budRewardVideoWillShow();
    EXPECT_EQ(first.calls, std::vector<std::string>{"will show"});

    budRewardVideoFinished("1");
    testsupport::advance(0.05);
    EXPECT_EQ(first.calls.size(), 1u) << "not from inside the host's call";
    // The listener changes while the result is waiting. At 0.05 + 0.06 = 0.11 s the delay has
    // passed, and only the new listener is told.
    util->setDelegate(&second);
    testsupport::advance(0.06);
    EXPECT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(second.calls, std::vector<std::string>{"finished 11"});

    util->showVideoReward();
    budRewardVideoFinished("0");
    testsupport::advance(0.11);
    EXPECT_EQ(second.calls, (std::vector<std::string>{"finished 11", "finished 00"}));
}

TEST_F(RewardVideoUtilTest, EachShowIsAnsweredOnceAndOnlyAShowIsAnswered) {
    Listener listener;
    util->setDelegate(&listener);
    // A result nobody asked for pays nothing.
    budRewardVideoFinished("1");
    testsupport::advance(0.2);
    EXPECT_TRUE(listener.calls.empty());

    util->showVideoReward();
    EXPECT_TRUE(util->hasShowOutstanding());
    budRewardVideoFinished("1");
    budRewardVideoFinished("1");
    // The answer is counted per show and not per network, so a result from the other network is
    // dropped too.
    gdtRewardVideoFinished("1");
    testsupport::advance(0.3);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"finished 11"});
    EXPECT_FALSE(util->hasShowOutstanding());
}

TEST_F(RewardVideoUtilTest, AWithdrawnListenerHearsNothingAndTimersRunWhateverTheSceneDoes) {
    Listener listener;
    util->setDelegate(&listener);
    util->showVideoReward();
    budRewardVideoFinished("1");
    // The result was already accepted and is waiting, so the listener must be looked up at
    // delivery. A pointer kept from earlier would still call this one.
    util->setDelegate(nullptr);
    testsupport::advance(0.2);
    EXPECT_TRUE(listener.calls.empty());

    // The service is on no scene; a scene switch between the result and its step changes nothing.
    showScreen();
    util->setDelegate(&listener);
    util->showVideoReward();
    budRewardVideoFinished("0");
    // Replaces the running scene while the result is waiting; a timer tied to that scene would be
    // lost with it.
    testsupport::show(engine::Scene::create());
    testsupport::advance(0.2);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"finished 00"});
}

TEST_F(RewardVideoUtilTest, TheHostAsksForTheNextPreloadThroughItsEntry) {
    params("rewardvideo_mod=2&open_gdt_rewardvideo=1&gdt_mod_rewardvideo=1");
    AppConfigParamUtil::getInstance()->setMaxMod();
    // No show comes first, so the request is for the stored slot itself, which belongs to GDT.
    P::setRewardVideoShowCount(1);
    requestNextRewardVideo();
    EXPECT_EQ(lastPreload(), "requestGDTRewardVideo");
}
