/*
 * Drives the Director frame by frame and checks the exact order in which scenes are created,
 * entered, left, cleaned up and destroyed. RecordingScene writes each step to the shared log
 * g_events, which a test clears just before the part it wants to check. Scene requests only take
 * effect in the next frame(), so expectations placed before and after that call tell what happens
 * at once from what waits. The later tests cover the order of work inside a frame, calls posted
 * from other threads, the clock while animation is stopped, and the design size.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Director.h"
#include "engine/actions/CallFunc.h"
#include "engine/base/MainThread.h"
#include "engine/scene/Scene.h"
#include "support/EngineHarness.h"

using namespace engine;
using testsupport::advance;
using testsupport::frame;

namespace {

// One log for all scenes, so the order between the outgoing and the incoming scene shows up as
// well as the order within one scene.
std::vector<std::string> g_events;

// Records its lifecycle under a name; a child node records its own entering.
class RecordingScene : public Scene {
public:
    // The new scene is handed to the autorelease pool, so the caller owns nothing and the scene
    // goes with the frame's pool unless the director or someone else retains it. When init fails
    // the scene is deleted here, which leaves a ".gone" entry without an ".init" one.
    static RecordingScene* create(const std::string& name) {
        auto* s = new RecordingScene(name);
        if (s->init()) {
            s->autorelease();
            return s;
        }
        delete s;
        return nullptr;
    }
    bool init() override {
        if (!Scene::init()) return false;
        g_events.push_back(name_ + ".init");
        return true;
    }
    void onEnter() override {
        Scene::onEnter();
        g_events.push_back(name_ + ".enter");
    }
    void onExit() override {
        Scene::onExit();
        g_events.push_back(name_ + ".exit");
    }
    void cleanup() override {
        Scene::cleanup();
        g_events.push_back(name_ + ".cleanup");
    }
    // Logged apart from ".cleanup" because a cleaned-up scene may still be referenced; this entry
    // marks the moment the last reference went.
    ~RecordingScene() override { g_events.push_back(name_ + ".gone"); }

private:
    explicit RecordingScene(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

class DirectorTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_events.clear();
    }
    // Fetched while the fixture is constructed, which is before SetUp runs, so the harness must
    // keep the same instance through its own SetUp.
    Director* d = Director::getInstance();
};

TEST_F(DirectorTest, ReplaceRunsInitAtCreationAndSwitchesOnTheNextFrame) {
    auto* a = RecordingScene::create("A");
    d->runWithScene(a);
    EXPECT_EQ(d->getRunningScene(), nullptr);
    frame();
    EXPECT_EQ(d->getRunningScene(), a);

    g_events.clear();
    auto* b = RecordingScene::create("B");
    d->replaceScene(b);
    EXPECT_EQ(g_events, (std::vector<std::string>{"B.init"}));
    EXPECT_EQ(d->getRunningScene(), a);  // still the old one until the next frame
    EXPECT_TRUE(a->isRunning());

    frame();
    // A is destroyed before B enters, so the two scenes are never active together. The frame above
    // already drained A's creation reference from the pool, so nothing else keeps A alive here.
    EXPECT_EQ(g_events, (std::vector<std::string>{"B.init", "A.exit", "A.cleanup", "A.gone", "B.enter"}));
    EXPECT_EQ(d->getRunningScene(), b);
    EXPECT_EQ(d->getSceneStackSize(), 1u);
}

TEST_F(DirectorTest, PushPausesTheCoveredSceneAndPopResumesIt) {
    auto* a = RecordingScene::create("A");
    int ticks = 0;
    a->schedule([&](float) { ++ticks; }, "tick", 0);
    testsupport::show(a);
    advance(0.1);
    const int before = ticks;
    EXPECT_GT(before, 0);

    g_events.clear();
    auto* b = RecordingScene::create("B");
    d->pushScene(b);
    frame();
    // There is no A.cleanup: a covered scene leaves the stage but stays on the stack with its
    // timers, which is what lets it resume later.
    EXPECT_EQ(g_events, (std::vector<std::string>{"B.init", "A.exit", "B.enter"}));
    EXPECT_FALSE(a->isRunning());
    const int atPush = ticks;
    advance(1.0);
    EXPECT_EQ(ticks, atPush);  // covered: its timers wait

    g_events.clear();
    d->popScene();
    EXPECT_EQ(d->getRunningScene(), b);
    frame();
    // A enters again without a second A.init because it is the same object, kept by the stack
    // while B covered it.
    EXPECT_EQ(g_events, (std::vector<std::string>{"B.exit", "B.cleanup", "B.gone", "A.enter"}));
    EXPECT_EQ(d->getRunningScene(), a);
    advance(0.1);
    EXPECT_GT(ticks, atPush);
}

TEST_F(DirectorTest, RequestsWithinOneFrameOnlyEnterTheLast) {
    auto* a = RecordingScene::create("A");
    testsupport::show(a);
    g_events.clear();
    d->replaceScene(RecordingScene::create("B"));
    d->replaceScene(RecordingScene::create("C"));
    frame();
    // B never ran; it is cleaned up at once and goes with the frame's pool.
    EXPECT_EQ(g_events, (std::vector<std::string>{"B.init", "C.init", "B.cleanup", "A.exit", "A.cleanup",
                                                  "A.gone", "C.enter", "B.gone"}));

    // A push taken back before the switch changes nothing for the running scene.
    g_events.clear();
    // Kept as a pointer so the check below proves that the very same scene is still running, not
    // just some scene.
    Scene* c = d->getRunningScene();
    d->pushScene(RecordingScene::create("D"));
    d->popScene();
    frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"D.init", "D.cleanup", "D.gone"}));
    EXPECT_EQ(d->getRunningScene(), c);
    EXPECT_TRUE(c->isRunning());
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsIt) {
    testsupport::show(RecordingScene::create("A"));
    g_events.clear();
    d->popScene();
    frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"A.exit", "A.cleanup", "A.gone"}));
    EXPECT_EQ(d->getRunningScene(), nullptr);
}

TEST_F(DirectorTest, ReplacingWhileClearingTheStackEndsTheCoveredScenesToo) {
    testsupport::show(RecordingScene::create("A"));
    d->pushScene(RecordingScene::create("B"));
    frame();
    d->pushScene(RecordingScene::create("C"));
    frame();
    g_events.clear();
    // A and B can be destroyed inside this call because earlier frames drained their pool
    // references and only the stack still held them. They have no exit entries here, having left
    // the stage when they were covered.
    d->replaceSceneClearingStack(RecordingScene::create("D"));
    // The covered ones go now; the running one keeps running until the switch.
    EXPECT_EQ(g_events, (std::vector<std::string>{"D.init", "A.cleanup", "A.gone", "B.cleanup", "B.gone"}));
    // The size already describes the new stack with D alone, although C is still the running scene
    // until the next frame.
    EXPECT_EQ(d->getSceneStackSize(), 1u);
    frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"D.init", "A.cleanup", "A.gone", "B.cleanup", "B.gone",
                                                  "C.exit", "C.cleanup", "C.gone", "D.enter"}));
    // Nothing is left to pop back to.
    g_events.clear();
    d->popScene();
    frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"D.exit", "D.cleanup", "D.gone"}));
    EXPECT_EQ(d->getRunningScene(), nullptr);

    // With a single scene it is a plain replace.
    testsupport::show(RecordingScene::create("E"));
    g_events.clear();
    d->replaceSceneClearingStack(RecordingScene::create("F"));
    frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"F.init", "E.exit", "E.cleanup", "E.gone", "F.enter"}));
}

TEST_F(DirectorTest, ResetEndsEveryScene) {
    testsupport::show(RecordingScene::create("A"));
    d->pushScene(RecordingScene::create("B"));
    frame();
    g_events.clear();
    d->reset();
    // reset works at once, without a frame. Only B logs an exit, because A had already left when B
    // covered it. B.gone comes last: a reference to B outlasts the clean-up of the covered scene.
    EXPECT_EQ(g_events, (std::vector<std::string>{"B.exit", "B.cleanup", "A.cleanup", "A.gone", "B.gone"}));
    EXPECT_EQ(d->getRunningScene(), nullptr);
    EXPECT_EQ(d->getSceneStackSize(), 0u);
}

TEST_F(DirectorTest, FrameRunsTheQueueThenTimersThenActionsThenTheSwitchThenRender) {
    auto* a = RecordingScene::create("A");
    testsupport::show(a);
    std::vector<std::string> order;
    // The steps are set up as action, timer, render, queue, which differs from the order expected
    // below, so the result cannot come from the order of registration.
    a->runAction(CallFunc::create([&] { order.push_back("action"); }));
    a->scheduleOnce([&](float) { order.push_back("timer"); }, 0, "t");
    d->setRenderCallback([&](Scene*) { order.push_back("render"); });
    // Posted from another thread because on the main thread the function would run at once instead
    // of waiting in the queue. The join makes sure it is queued before the frame starts.
    std::thread([&] { runOnMainThread([&] { order.push_back("queue"); }); }).join();
    d->replaceScene(RecordingScene::create("B"));
    g_events.clear();
    frame();
    // The timer of the outgoing scene still had its step in this frame.
    EXPECT_EQ(order, (std::vector<std::string>{"queue", "timer", "action", "render"}));
    // Only the last entry matters here: it shows that the switch was completed within this same
    // frame.
    EXPECT_EQ(g_events.back(), "B.enter");
}

TEST_F(DirectorTest, FunctionsPostedFromAnotherThreadRunOnTheNextFrame) {
    testsupport::show(Scene::create());
    std::atomic<int> ran{0};
    std::thread::id ranOn;
    std::thread worker([&] {
        EXPECT_FALSE(isMainThread());
        runOnMainThread([&] {
            ranOn = std::this_thread::get_id();
            ++ran;
        });
    });
    // Joining first means the function has certainly been posted, so the zero below shows that it
    // is waiting, not that the worker was late.
    worker.join();
    EXPECT_EQ(ran, 0);
    frame();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    // On the main thread it runs at once.
    runOnMainThread([&] { ++ran; });
    EXPECT_EQ(ran, 2);
}

TEST_F(DirectorTest, StoppedAnimationRunsNothingAndDoesNotJumpTheClock) {
    auto* scene = Scene::create();
    testsupport::show(scene);
    int fired = 0;
    scene->scheduleOnce([&](float) { ++fired; }, 1.0f, "once");
    // Uses up half of the one-second delay; the other half must still be left after the stop.
    advance(0.5);
    const double before = d->getTotalTime();

    d->stopAnimation();
    bool queued = false;
    std::thread([&] { runOnMainThread([&] { queued = true; }); }).join();
    advance(10);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(queued);
    EXPECT_DOUBLE_EQ(d->getTotalTime(), before);

    d->startAnimation();
    // The function posted during the stop was kept, not dropped, and runs in the first frame after
    // the restart.
    frame();
    EXPECT_TRUE(queued);
    EXPECT_EQ(fired, 0);  // half a second was left, not ten seconds gone
    advance(0.5);
    EXPECT_EQ(fired, 1);
}

TEST_F(DirectorTest, MainLoopTakesTimeFromTheClockButNotTheStoppedTime) {
    double now = 100;
    d->setTimeSource([&] { return now; });
    testsupport::show(Scene::create());
    const double start = d->getTotalTime();
    d->mainLoop();  // first frame after setting the clock: dt 0
    now += 0.25;
    d->mainLoop();
    EXPECT_NEAR(d->getTotalTime() - start, 0.25, 1e-6);

    d->stopAnimation();
    now += 3600;
    d->mainLoop();
    d->startAnimation();
    // The first loop after a restart only takes a new reference time and adds nothing, so the 3600
    // s are skipped. The total is then 0.25 + 0.5 = 0.75.
    d->mainLoop();
    now += 0.5;
    d->mainLoop();
    EXPECT_NEAR(d->getTotalTime() - start, 0.75, 1e-6);
}

TEST_F(DirectorTest, DesignResolutionAndContentScale) {
    d->setFrameSize(1080, 2340);
    // The height is 768 * 2340 / 1080 = 1664, which has the same proportions as the frame.
    // ExactFit therefore scales both axes by 1.40625 and nothing is stretched.
    d->setDesignResolutionSize(768, 768 * 2340 / 1080.0f, ResolutionPolicy::ExactFit);
    EXPECT_FLOAT_EQ(d->getVisibleSize().width, 768);
    EXPECT_FLOAT_EQ(d->getVisibleSize().height, 1664);
    EXPECT_EQ(d->getVisibleOrigin(), Vec2::ZERO);
    EXPECT_FLOAT_EQ(d->getDesignToFrameScale().x, 1080 / 768.0f);
    EXPECT_FLOAT_EQ(d->getContentScaleFactor(), testsupport::kContentScale);
    d->setAnimationInterval(1.0 / 60);
    d->setDisplayStats(false);
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(d->isDisplayStats());

    // A scene or layer made now fills the visible area.
    EXPECT_EQ(Scene::create()->getContentSize(), Size(768, 1664));
}

}  // namespace
