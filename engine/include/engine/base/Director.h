#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;

enum class ResolutionPolicy { ExactFit };

// Runs the frames and the scene stack. Main thread only.
class Director {
public:
    static Director* getInstance();

    // Scene switches take effect in the next frame, after the scheduler step:
    // the outgoing scene exits (and, when it left the stack, is cleaned up and
    // released), then the incoming one enters. Until then getRunningScene()
    // is the old scene.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    // The covered scene exits (its timers and actions pause) but stays on the
    // stack; popScene() re-enters it. Popping the last scene ends them all.
    void pushScene(Scene* scene);
    void popScene();
    // Like replaceScene, and every scene beneath goes too: the new scene is
    // the only one on the stack. The covered scenes are cleaned up and
    // released at once, the running one at the switch.
    void replaceSceneClearingStack(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }
    size_t getSceneStackSize() const { return stack_.size(); }
    bool isSceneSwitchPending() const { return nextScene_ != nullptr || endPending_; }

    // The screen's pixel size, set by the host.
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // Design points to pixels, per axis.
    Vec2 getDesignToFrameScale() const;
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    Size getWinSize() const { return designSize_; }

    // Image points = pixels / content scale factor.
    void setContentScaleFactor(float factor) { contentScaleFactor_ = factor; }
    float getContentScaleFactor() const { return contentScaleFactor_; }

    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }

    // While stopped, frames do nothing at all.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }

    // One frame of dt seconds: main-thread queue, timers, actions, pending
    // scene switch, render, autorelease pool.
    void frame(float dt);
    // One frame timed by the clock source (the wall clock unless replaced);
    // the first frame after start or restart has dt 0.
    void mainLoop();
    void setTimeSource(std::function<double()> secondsNow);

    using RenderCallback = std::function<void(Scene* runningScene)>;
    void setRenderCallback(RenderCallback callback) { renderCallback_ = std::move(callback); }

    // Seconds of frames run so far.
    double getTotalTime() const { return totalTime_; }
    unsigned long getTotalFrames() const { return totalFrames_; }
    float getDeltaTime() const { return deltaTime_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

    // Ends every scene at once (exit, cleanup, release), clears timers,
    // actions and listeners, drains the pool and restores the defaults.
    void reset();

private:
    Director();
    ~Director();
    void switchScene();
    void endAllScenes();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;

    std::vector<Scene*> stack_;      // each holds a reference
    Scene* runningScene_ = nullptr;  // holds a reference of its own
    Scene* nextScene_ = nullptr;
    bool endPending_ = false;

    Size frameSize_{768, 1024};
    Size designSize_{768, 1024};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    float contentScaleFactor_ = 1;
    double animationInterval_ = 1.0 / 60;
    bool displayStats_ = false;
    bool animating_ = true;
    bool nextDeltaZero_ = true;
    double lastTick_ = 0;
    std::function<double()> timeSource_;
    RenderCallback renderCallback_;

    double totalTime_ = 0;
    unsigned long totalFrames_ = 0;
    float deltaTime_ = 0;
    bool inFrame_ = false;
};

}  // namespace engine
