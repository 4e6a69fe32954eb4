#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/EngineHarness.h"

using namespace engine;
using testsupport::advance;
using testsupport::frame;

namespace {

class SchedulerTest : public testsupport::EngineTest {
protected:
    Scene* runScene() {
        Scene* s = Scene::create();
        testsupport::show(s);
        return s;
    }
    double now() const { return Director::getInstance()->getTotalTime(); }
};

TEST_F(SchedulerTest, RepeatingTimerStepsOneIntervalAfterScheduling) {
    Scene* s = runScene();
    std::vector<double> at;
    const double start = now();
    s->schedule([&](float) { at.push_back(now() - start); }, "tick", 0.1f);
    advance(0.35);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[0], 0.1, 1e-3);
    EXPECT_NEAR(at[1], 0.2, 1e-3);
    EXPECT_NEAR(at[2], 0.3, 1e-3);
}

TEST_F(SchedulerTest, OneShotAndRepeatCountAndDelay) {
    Scene* s = runScene();
    int once = 0, counted = 0, delayed = 0;
    const double start = now();
    double firstDelayed = -1;
    s->scheduleOnce([&](float) { ++once; }, 2.0f, "once");
    s->schedule([&](float) { ++counted; }, "three", 0.1f, 2);  // first run plus two more
    s->schedule(
        [&](float) {
            if (delayed++ == 0) firstDelayed = now() - start;
        },
        "delayed", 1.0f, Scheduler::kRepeatForever, 0.5f);
    advance(1.99);
    EXPECT_EQ(once, 0);
    frame();
    EXPECT_EQ(once, 1);  // exactly at 2.0 s even though 120 frame times do not add up to 2.0
    advance(3);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(counted, 3);
    EXPECT_NEAR(firstDelayed, 0.5, 1e-3);
    EXPECT_EQ(delayed, 5);  // 0.5, 1.5, 2.5, 3.5, 4.5
    EXPECT_FALSE(s->isScheduled("once"));
}

TEST_F(SchedulerTest, TimersSetUpBeforeRunningStartWhenTheNodeEnters) {
    Scene* s = Scene::create();
    s->retain();
    int fired = 0;
    s->scheduleOnce([&](float) { ++fired; }, 3.0f, "goOn");
    advance(10);
    EXPECT_EQ(fired, 0);
    Director::getInstance()->runWithScene(s);
    s->release();
    frame();  // the switch ends this frame; counting starts after it
    advance(2.99);
    EXPECT_EQ(fired, 0);
    frame();
    EXPECT_EQ(fired, 1);

    auto* layer = Layer::create();
    layer->retain();
    layer->schedule([&](float) { fired += 10; }, "layer", 0.5f);
    advance(5);
    EXPECT_EQ(fired, 1);  // not added, so not running
    s->addChild(layer);
    layer->release();
    advance(0.5);
    EXPECT_EQ(fired, 11);
}

TEST_F(SchedulerTest, TimersDieWithCleanupAndPauseWhenRemovedWithoutIt) {
    Scene* s = runScene();
    auto* a = Layer::create();
    auto* b = Layer::create();
    s->addChild(a);
    s->addChild(b);
    int ta = 0, tb = 0;
    a->schedule([&](float) { ++ta; }, "a", 0.1f);
    b->schedule([&](float) { ++tb; }, "b", 0.1f);
    advance(0.2);
    EXPECT_EQ(ta, 2);
    b->retain();
    a->removeFromParent();
    b->removeFromParentAndCleanup(false);
    advance(1);
    EXPECT_EQ(ta, 2);
    EXPECT_EQ(tb, 2);
    s->addChild(b);  // the timer of a node kept without cleanup goes on
    b->release();
    advance(0.1);
    EXPECT_EQ(tb, 3);
}

TEST_F(SchedulerTest, SchedulingTheSameKeyAgainNeitherDuplicatesNorRestarts) {
    Scene* s = runScene();
    int fired = 0;
    auto tick = [&](float) { ++fired; };
    s->schedule(tick, "notice", 3.0f);
    advance(2.0);
    s->schedule(tick, "notice", 3.0f);  // a second answer schedules it again
    advance(1.0);
    EXPECT_EQ(fired, 1);  // still due at 3.0 s from the first
    advance(3.0);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(Director::getInstance()->getScheduler()->timerCount(), 1u);

    // The first callback stays, with what it captured.
    std::string ran;
    s->scheduleOnce([&](float) { ran += "first"; }, 0.5f, "answer");
    s->scheduleOnce([&](float) { ran += "second"; }, 0.5f, "answer");
    advance(1);
    EXPECT_EQ(ran, "first");
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleThemselvesOthersOrRemoveTheirNode) {
    Scene* s = runScene();
    auto* popup = Layer::create();
    s->addChild(popup);
    int self = 0, other = 0, removed = 0;
    s->schedule(
        [&](float) {
            ++self;
            s->unschedule("self");
            s->unschedule("other");
        },
        "self", 0.1f);
    s->schedule([&](float) { ++other; }, "other", 0.1f);
    popup->scheduleOnce(
        [&, popup](float) {
            ++removed;
            popup->removeFromParent();  // the last reference goes here
        },
        0.1f, "close");
    advance(1);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(s->getChildrenCount(), 0u);

    // A one-shot may schedule its own key again from inside its callback.
    int chained = 0;
    std::function<void(float)> again = [&](float) {
        if (++chained < 3) s->scheduleOnce(again, 0.1f, "chain");
    };
    s->scheduleOnce(again, 0.1f, "chain");
    advance(1);
    EXPECT_EQ(chained, 3);
}

// The pause state follows each timer's kind, not whichever timer of the
// target came first: node timers pause while their node is not running,
// timers set through the scheduler with paused=false never do.
TEST_F(SchedulerTest, NodeTimersAndExplicitlyUnpausedSchedulerTimersOnOneNode) {
    Scene* s = runScene();
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    for (bool nodeTimerFirst : {true, false}) {
        SCOPED_TRACE(nodeTimerFirst ? "node timer first" : "scheduler timer first");
        auto* node = Layer::create();  // never on a scene yet
        node->retain();
        int own = 0, service = 0;
        auto nodeTimer = [&] { node->schedule([&](float) { ++own; }, "own", 0.1f); };
        auto serviceTimer = [&] {
            scheduler->schedule([&](float) { ++service; }, node, "service", 0.1f, Scheduler::kRepeatForever,
                                0, false);
        };
        if (nodeTimerFirst) {
            nodeTimer();
            serviceTimer();
        } else {
            serviceTimer();
            nodeTimer();
        }
        advance(0.5);
        EXPECT_EQ(own, 0);
        EXPECT_EQ(service, 5);

        s->addChild(node);
        advance(0.2);
        EXPECT_EQ(own, 2);
        EXPECT_EQ(service, 7);

        node->removeFromParentAndCleanup(false);
        advance(0.3);
        EXPECT_EQ(own, 2);
        EXPECT_EQ(service, 10);
        node->release();  // gone: both timers die with it
        advance(0.3);
        EXPECT_EQ(service, 10);
    }
    EXPECT_EQ(scheduler->timerCount(), 0u);
}

// A scheduler timer set paused follows its node from then on.
TEST_F(SchedulerTest, SchedulerTimerSetPausedWaitsForItsNode) {
    Scene* s = runScene();
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    auto* node = Layer::create();
    int fired = 0;
    scheduler->schedule([&](float) { ++fired; }, node, "later", 0.1f, Scheduler::kRepeatForever, 0, true,
                        node);
    s->addChild(node);  // autoreleased: the scene keeps it
    EXPECT_EQ(fired, 0);
    advance(0.3);
    EXPECT_EQ(fired, 3);
    Director::getInstance()->pushScene(Scene::create());
    advance(0.5);
    EXPECT_EQ(fired, 3);
}

TEST_F(SchedulerTest, GlobalTimersIgnoreSceneChanges) {
    runScene();
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    int fired = 0;
    static int service;  // any address serves as a target
    scheduler->scheduleOnce([&](float) { ++fired; }, &service, "videoDone", 0.1f);
    Director::getInstance()->replaceScene(Scene::create());
    advance(0.1);
    EXPECT_EQ(fired, 1);
}

}  // namespace
