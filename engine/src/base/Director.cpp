/*
 * Drives the frame loop and decides which scene runs. Replacing, pushing or popping edits stack_
 * and notes the change in nextScene_ or endPending_; switchScene carries it out later in the
 * frame, after the scheduler update, so callbacks can ask for a scene while the current one is in
 * use. Each stack entry holds a reference, and runningScene_ holds one of its own. mainLoop
 * measures time and passes it to frame, which drains queued work, updates timers and actions,
 * switches, renders and then empties the autorelease pool.
 */
#include "engine/base/Director.h"

#include <algorithm>
#include <chrono>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/touch/EventDispatcher.h"

namespace engine {
namespace {

double wallClockSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Director* Director::getInstance() {
    static Director* director = new Director();  // lives as long as the process
    return director;
}

Director::Director()
    : scheduler_(new Scheduler()),
      actionManager_(new ActionManager()),
      eventDispatcher_(new EventDispatcher()) {
    scheduler_->setActionManager(actionManager_.get());
}

Director::~Director() = default;

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    markMainThread();
    if (runningScene_ || !stack_.empty()) {
        logWarn("runWithScene while a scene runs; replacing it");
        replaceScene(scene);
        return;
    }
    // This reference belongs to the stack entry; switchScene takes a separate one for the running
    // scene.
    scene->retain();
    stack_.push_back(scene);
    nextScene_ = scene;
    endPending_ = false;
}

// Gives up the stack's reference to a scene. One that never got to run is
// finished here; the running one is finished at the switch.
static void dropFromStack(Scene* scene, Scene* running, const std::vector<Scene*>& stack) {
    // The caller has already taken the entry out, so a scene still found here is stacked a second
    // time and must stay usable.
    if (scene != running && std::find(stack.begin(), stack.end(), scene) == stack.end()) scene->cleanup();
    scene->release();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    if (stack_.back() == scene) return;
    Scene* old = stack_.back();
    // Retained before the old scene is dropped, whose cleanup could otherwise free the new one if
    // nothing else kept it alive.
    scene->retain();
    stack_.back() = scene;
    dropFromStack(old, runningScene_, stack_);
    // Returning to the scene that still runs needs no switch, and it also cancels one that was
    // waiting.
    nextScene_ = scene == runningScene_ ? nullptr : scene;
    endPending_ = false;
}

void Director::replaceSceneClearingStack(Scene* scene) {
    if (!scene) return;
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    // The new scene may itself be in the old stack. This reference and its entry in the new stack_
    // keep it from being cleaned up or freed while the old entries are dropped.
    scene->retain();
    std::vector<Scene*> old;
    old.swap(stack_);
    stack_.push_back(scene);
    for (Scene* s : old) dropFromStack(s, runningScene_, stack_);
    nextScene_ = scene == runningScene_ ? nullptr : scene;
    endPending_ = false;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    scene->retain();
    stack_.push_back(scene);
    nextScene_ = scene;
    endPending_ = false;
}

void Director::popScene() {
    if (stack_.empty()) return;
    Scene* old = stack_.back();
    stack_.pop_back();
    dropFromStack(old, runningScene_, stack_);
    if (stack_.empty()) {
        nextScene_ = nullptr;
        // The running scene stays until switchScene ends it; if none has started yet, there is
        // nothing to end.
        endPending_ = runningScene_ != nullptr;
        return;
    }
    // With A below B and B running, popping B queues A. If B was pushed and popped while A still
    // runs, nothing is queued and A carries on.
    nextScene_ = stack_.back() == runningScene_ ? nullptr : stack_.back();
}

void Director::switchScene() {
    Scene* next = endPending_ ? nullptr : nextScene_;
    // Requests are cleared before the exit and enter callbacks run, so whatever those ask for is
    // kept for the next frame.
    nextScene_ = nullptr;
    endPending_ = false;
    if (next) next->retain();  // becomes the running scene's reference
    Scene* old = runningScene_;
    if (old) {
        old->onExit();
        // A scene still on the stack is only covered by another and may come back, so cleanup is
        // for one that has left it.
        if (std::find(stack_.begin(), stack_.end(), old) == stack_.end()) old->cleanup();
    }
    // The exit callbacks may already have asked for another scene; that one
    // comes with the next frame and this one never runs.
    if (next && std::find(stack_.begin(), stack_.end(), next) == stack_.end()) {
        next->release();
        next = nullptr;
    }
    runningScene_ = next;
    // This may delete old, so it waits until runningScene_ no longer points to it.
    if (old) old->release();
    if (next) next->onEnter();
}

// Ends everything at once instead of waiting for a switch. The running scene's own reference is
// released last, so comparing stack entries with it stays valid throughout.
void Director::endAllScenes() {
    nextScene_ = nullptr;
    endPending_ = false;
    Scene* running = runningScene_;
    runningScene_ = nullptr;
    if (running) {
        if (running->isRunning()) running->onExit();
        running->cleanup();
    }
    std::vector<Scene*> stack;
    stack.swap(stack_);
    for (Scene* s : stack) {
        if (s != running) s->cleanup();
        s->release();
    }
    if (running) running->release();
}

void Director::setFrameSize(float width, float height) {
    frameSize_ = Size(width, height);
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // getDesignToFrameScale divides by this size, so zero must not get in.
    if (width <= 0 || height <= 0) {
        logError("design resolution %gx%g ignored", width, height);
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
}

Vec2 Director::getDesignToFrameScale() const {
    return {frameSize_.width / designSize_.width, frameSize_.height / designSize_.height};
}

void Director::stopAnimation() {
    animating_ = false;
}

void Director::startAnimation() {
    markMainThread();
    if (!animating_) {
        animating_ = true;
        // The first tick after a stop counts as zero, so the time spent stopped does not reach
        // timers and actions as one jump.
        nextDeltaZero_ = true;
    }
}

void Director::frame(float dt) {
    // inFrame_ keeps a callback that calls frame or mainLoop from starting a second frame inside
    // the first.
    if (!animating_ || inFrame_) return;
    inFrame_ = true;
    if (dt < 0) dt = 0;
    deltaTime_ = dt;
    drainMainThreadQueue();
    totalTime_ += dt;
    ++totalFrames_;
    scheduler_->update(dt);
    if (nextScene_ || endPending_) switchScene();
    if (renderCallback_ && runningScene_) renderCallback_(runningScene_);
    // Drained last, so objects autoreleased during this frame last through its callbacks, the
    // switch and rendering.
    AutoreleasePool::getInstance().clear();
    inFrame_ = false;
}

void Director::mainLoop() {
    if (!animating_) return;
    const double now = timeSource_ ? timeSource_() : wallClockSeconds();
    double dt = nextDeltaZero_ ? 0 : now - lastTick_;
    nextDeltaZero_ = false;
    lastTick_ = now;
    frame(static_cast<float>(std::max(0.0, dt)));
}

void Director::setTimeSource(std::function<double()> secondsNow) {
    timeSource_ = std::move(secondsNow);
    // Readings from two different clocks cannot be subtracted, so the next delta is zero.
    nextDeltaZero_ = true;
}

void Director::reset() {
    // Scenes end first, while the scheduler, actions and listeners they use are still in place;
    // the pool is drained after all of these have let go of their objects.
    endAllScenes();
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    eventDispatcher_->removeAllEventListeners();
    AutoreleasePool::getInstance().clear();

    frameSize_ = Size(768, 1024);
    designSize_ = Size(768, 1024);
    policy_ = ResolutionPolicy::ExactFit;
    contentScaleFactor_ = 1;
    animationInterval_ = 1.0 / 60;
    displayStats_ = false;
    animating_ = true;
    nextDeltaZero_ = true;
    lastTick_ = 0;
    timeSource_ = nullptr;
    renderCallback_ = nullptr;
    totalTime_ = 0;
    totalFrames_ = 0;
    deltaTime_ = 0;
}

}  // namespace engine
