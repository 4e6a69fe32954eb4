#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class ActionManager;
class Ref;

using TimerCallback = std::function<void(float dt)>;

// Timers keyed by (target, key). A target is any address: nodes use
// themselves and pause their target while they are not running; a target
// that is never paused (for instance nullptr) gives a global timer that
// scene changes do not touch. Whether a timer minds its target's pause state
// is the timer's own: node timers and timers set paused do, timers set
// through the scheduler with paused=false run whatever the target's state.
class Scheduler {
public:
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // First step one interval after scheduling (or after `delay` when it is
    // above zero, then every interval). `repeat` counts the steps after the
    // first one. When (target, key) is already scheduled, only its interval
    // is updated. A timer set `paused` or `followsTarget` pauses and resumes
    // with its target; `paused` is the target's state when it has no such
    // timers yet, otherwise the target keeps its state. `keepAlive` is
    // retained around each call so a callback may release its own node.
    void schedule(TimerCallback callback, void* target, const std::string& key, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0, bool paused = false,
                  Ref* keepAlive = nullptr, bool followsTarget = false);
    void scheduleOnce(TimerCallback callback, void* target, const std::string& key, float delay,
                      bool paused = false, Ref* keepAlive = nullptr, bool followsTarget = false);
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, void* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Steps the timers, then the actions.
    void update(float dt);

    void setActionManager(ActionManager* actions) { actionManager_ = actions; }
    ActionManager* getActionManager() const { return actionManager_; }

    size_t timerCount() const;

private:
    struct Timer;
    struct Target;

    Target* findTarget(void* target) const;
    Timer* findTimer(const Target* entry, const std::string& key) const;
    void stepTimer(Timer& timer, float dt);
    void removeTimer(Timer* timer);
    void compact();

    std::unordered_map<void*, Target*> targets_;
    std::vector<Timer*> timers_;  // in scheduling order
    ActionManager* actionManager_ = nullptr;
    int updating_ = 0;
    bool needsCompact_ = false;
};

}  // namespace engine
