#include <gtest/gtest.h>

#include <thread>

#include "core/HostActivityBridge.h"
#include "core/JniTestHelper.h"
#include "engine/base/MainThread.h"
#include "rewards/BudRewardVideoAdapter.h"
#include "rewards/BudScreenVideoAdapter.h"
#include "rewards/GDTInterstitialAdapter.h"
#include "rewards/GDTRewardVideoAdapter.h"
#include "support/EngineHarness.h"
#include "support/FakeHost.h"

namespace {

// Each line starts with the name of its adapter, so an event delivered to the wrong one shows up
// in the comparison.
struct Recorder : GDTRewardVideoAdapterDelegate,
                  BudRewardVideoAdapterDelegate,
                  GDTInterstitialAdapterDelegate,
                  BudScreenVideoAdapterDelegate {
    std::vector<std::string> calls;
    bool onMainThread = true;
    // The flag stays false once a single call has come in on another thread, so checking it at the
    // end covers every recorded call.
    void note(const std::string& call) {
        calls.push_back(call);
        onMainThread = onMainThread && engine::isMainThread();
    }
    void gdtRewardVideoWillShow() override { note("gdt will"); }
    void gdtRewardVideoFinished(bool r) override { note(std::string("gdt ") + (r ? "paid" : "unpaid")); }
    void budRewardVideoWillShow() override { note("bud will"); }
    void budRewardVideoFinished(bool r) override { note(std::string("bud ") + (r ? "paid" : "unpaid")); }
    void gdtInterstitialWillShow() override { note("gdt interstitial will"); }
    void gdtInterstitialFinished() override { note("gdt interstitial done"); }
    void budScreenVideoWillShow() override { note("bud screen will"); }
    void budScreenVideoFinished() override { note("bud screen done"); }
};

class AdAdaptersTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        // The adapters are singletons that outlive the test, while the recorder goes away with it,
        // so all four must drop their pointer first.
        GDTRewardVideoAdapter::getInstance()->setDelegate(nullptr);
        BudRewardVideoAdapter::getInstance()->setDelegate(nullptr);
        GDTInterstitialAdapter::getInstance()->setDelegate(nullptr);
        BudScreenVideoAdapter::getInstance()->setDelegate(nullptr);
        testsupport::EngineTest::TearDown();
    }
    // Not part of the setup, because one test needs the adapters to start without a listener.
    void listen() {
        GDTRewardVideoAdapter::getInstance()->setDelegate(&recorder);
        BudRewardVideoAdapter::getInstance()->setDelegate(&recorder);
        GDTInterstitialAdapter::getInstance()->setDelegate(&recorder);
        BudScreenVideoAdapter::getInstance()->setDelegate(&recorder);
    }
    Recorder recorder;
    testsupport::FakeHost host;
};

}  // namespace

// The reward text is compared as a whole: "10" and " 1" contain a 1 but count as unpaid, as does a
// null pointer.
TEST_F(AdAdaptersTest, OnlyTheTextOneCountsAsRewarded) {
    listen();
    struct Case {
        const char* text;
        const char* heard;
    } cases[] = {{"1", "paid"},    {"0", "unpaid"},    {"10", "unpaid"},   {"", "unpaid"},
                 {" 1", "unpaid"}, {"true", "unpaid"}, {nullptr, "unpaid"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        recorder.calls.clear();
        budRewardVideoFinished(c.text);
        gdtRewardVideoFinished(c.text);
        EXPECT_EQ(recorder.calls,
                  (std::vector<std::string>{std::string("bud ") + c.heard, std::string("gdt ") + c.heard}));
    }
}

TEST_F(AdAdaptersTest, EventsReachOnlyTheAdaptersThatHaveAListener) {
    // Before any request: the entries make their adapters, which have no listener.
    budRewardVideoWillShow();
    budRewardVideoFinished("1");
    gdtRewardVideoFinished("1");
    gdtInterstitialWillShow();
    budScreenVideoFinished();
    EXPECT_EQ(BudRewardVideoAdapter::getInstance()->getDelegate(), nullptr);
    EXPECT_EQ(GDTRewardVideoAdapter::getInstance()->getDelegate(), nullptr);
    EXPECT_EQ(GDTInterstitialAdapter::getInstance()->getDelegate(), nullptr);
    EXPECT_EQ(BudScreenVideoAdapter::getInstance()->getDelegate(), nullptr);

    // Two of four withdraw: their events are dropped, the others' still arrive.
    listen();
    BudRewardVideoAdapter::getInstance()->setDelegate(nullptr);
    GDTInterstitialAdapter::getInstance()->setDelegate(nullptr);
    budRewardVideoWillShow();
    budRewardVideoFinished("1");
    gdtRewardVideoWillShow();
    gdtInterstitialWillShow();
    gdtInterstitialFinished();
    budScreenVideoWillShow();
    budScreenVideoFinished();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"gdt will", "bud screen will", "bud screen done"}));

    recorder.calls.clear();
    listen();
    budRewardVideoWillShow();
    gdtRewardVideoWillShow();
    gdtInterstitialWillShow();
    gdtInterstitialFinished();
    budScreenVideoWillShow();
    budScreenVideoFinished();
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"bud will", "gdt will", "gdt interstitial will",
                                        "gdt interstitial done", "bud screen will", "bud screen done"}));
}

TEST_F(AdAdaptersTest, EachOperationCallsItsHostMethodAnewAndNothingWhenItIsMissing) {
    listen();
    struct Case {
        std::function<void()> operation;
        const char* method;
    } cases[] = {
        {[] { GDTRewardVideoAdapter::getInstance()->requestRewardVideo(); }, "requestGDTRewardVideo"},
        {[] { GDTRewardVideoAdapter::getInstance()->showRewardVideo(); }, "showGDTRewardVideo"},
        {[] { BudRewardVideoAdapter::getInstance()->requestRewardVideo(); }, "requestBudRewardVideo"},
        {[] { BudRewardVideoAdapter::getInstance()->requestRewardVideoAudit(); },
         "requestBudRewardVideoAudit"},
        {[] { BudRewardVideoAdapter::getInstance()->showRewardVideo(); }, "showBudRewardVideo"},
        {[] { BudRewardVideoAdapter::getInstance()->showRewardVideoAudit(); }, "showBudRewardVideoAudit"},
        {[] { GDTInterstitialAdapter::getInstance()->requestInterstitial(); }, "requestGDTInterstitial"},
        {[] { GDTInterstitialAdapter::getInstance()->showInterstitial(); }, "showGDTInterstitial"},
        {[] { BudScreenVideoAdapter::getInstance()->requestVideo(); }, "requestBudScreenVideo"},
        {[] { BudScreenVideoAdapter::getInstance()->showVideo(); }, "showBudScreenVideo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // Trying the operation before the method exists matters: an adapter that remembered the
        // failed lookup would still do nothing after provide, and the count of two below would
        // fail.
        c.operation();  // not there yet: nothing happens
        EXPECT_EQ(host.count(c.method), 0u);
        host.provide(HostActivityBridge::kClassName, c.method, "()V");
        c.operation();
        c.operation();
        // This stops the test on a mismatch, since the next lines read the first recorded call.
        ASSERT_EQ(host.count(c.method), 2u);
        EXPECT_EQ(host.callsTo(c.method)[0].signature, "()V");
        EXPECT_EQ(host.callsTo(c.method)[0].className, HostActivityBridge::kClassName);
    }
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(AdAdaptersTest, AnEntryCalledOnAnotherThreadReachesTheListenerOnTheMainThreadAtTheNextFrame) {
    listen();
    // This local thread hides the fixture's fake host of the same name.
    std::thread host([] {
        budRewardVideoWillShow();
        std::string text = "1";
        budRewardVideoFinished(text.c_str());
        // If the entry kept the pointer instead of copying the text, the listener would not
        // reliably hear "paid" when the frame runs later.
        text = "0";  // the host's string is gone once the entry returns
    });
    // After the join both entries have returned, so the empty list proves that the events are
    // waiting and not merely late.
    host.join();
    EXPECT_TRUE(recorder.calls.empty());
    // Running one frame on the main thread delivers both waiting events, in the order they were
    // sent.
    testsupport::frame();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"bud will", "bud paid"}));
    EXPECT_TRUE(recorder.onMainThread);
}
