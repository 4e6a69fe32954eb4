/*
 * Runs timed callbacks, grouped by target pointer and told apart within a target by key. timers_
 * sets the call order, while targets_ holds an entry for each target with its pause state and live
 * timers. Removal only marks a timer dead and takes it out of its entry; compact deletes it once
 * no update is looping, so a callback may unschedule other timers or its own. update announces the
 * frame to the action manager, steps the timers and then updates the actions.
 */
#include "engine/base/Scheduler.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/base/Ref.h"

namespace engine {
namespace {
// Frame times of 1/60 s do not add up exactly; this much early counts as on time.
constexpr double kTimeTolerance = 1e-4;
}  // namespace

// An entry whose timers are all gone stays until compact, so scheduling for the same target within
// that update reuses it.
struct Scheduler::Target {
    void* target = nullptr;
    bool paused = false;
    std::vector<Timer*> timers;
};

struct Scheduler::Timer {
    TimerCallback callback;
    void* target = nullptr;
    Target* entry = nullptr;
    std::string key;
    float interval = 0;
    // Counts the runs after the first: 0 means one run, 2 means three.
    unsigned repeat = kRepeatForever;
    unsigned timesExecuted = 0;
    float delay = 0;
    double elapsed = 0;
    // Set until the first run, which waits for delay in place of interval.
    bool useDelay = false;
    // Timers without this flag keep running while their target is paused.
    bool followsTarget = false;
    bool dead = false;
    // Retained only around the callback, so a scheduled timer does not by itself keep the object
    // alive.
    Ref* keepAlive = nullptr;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (Timer* t : timers_) delete t;
    for (auto& kv : targets_) delete kv.second;
}

Scheduler::Target* Scheduler::findTarget(void* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : it->second;
}

Scheduler::Timer* Scheduler::findTimer(const Target* entry, const std::string& key) const {
    if (!entry) return nullptr;
    for (Timer* t : entry->timers)
        if (t->key == key) return t;
    return nullptr;
}

void Scheduler::schedule(TimerCallback callback, void* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused, Ref* keepAlive, bool followsTarget) {
    if (!callback) return;
    Target* entry = findTarget(target);
    if (Timer* existing = findTimer(entry, key)) {
        // Scheduling a key that exists changes only its interval; the callback, repeat count and
        // elapsed time stay as they were.
        existing->interval = std::max(0.0f, interval);
        return;
    }
    if (!entry) {
        entry = new Target();
        entry->target = target;
        targets_.emplace(target, entry);
    }
    const bool follows = paused || followsTarget;
    // The first following timer sets the entry's pause state. Later ones join the state they find,
    // so adding a timer neither pauses nor resumes the others.
    if (follows && std::none_of(entry->timers.begin(), entry->timers.end(),
                                [](const Timer* t) { return t->followsTarget; }))
        entry->paused = paused;
    Timer* t = new Timer();
    t->callback = std::move(callback);
    t->target = target;
    t->entry = entry;
    t->key = key;
    t->interval = std::max(0.0f, interval);
    t->repeat = repeat;
    t->delay = std::max(0.0f, delay);
    t->useDelay = delay > 0;
    t->followsTarget = follows;
    t->keepAlive = keepAlive;
    entry->timers.push_back(t);
    timers_.push_back(t);
}

void Scheduler::scheduleOnce(TimerCallback callback, void* target, const std::string& key, float delay,
                             bool paused, Ref* keepAlive, bool followsTarget) {
    // A one-shot that counts its delay as its interval.
    schedule(std::move(callback), target, key, std::max(0.0f, delay), 0, 0, paused, keepAlive, followsTarget);
}

// Does not compact, because stepTimer still uses the timer after calling this.
void Scheduler::removeTimer(Timer* timer) {
    if (timer->dead) return;
    timer->dead = true;
    auto& list = timer->entry->timers;
    list.erase(std::remove(list.begin(), list.end(), timer), list.end());
    needsCompact_ = true;
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Timer* t = findTimer(findTarget(target), key)) {
        removeTimer(t);
        if (!updating_) compact();
    }
}

void Scheduler::unscheduleAllForTarget(void* target) {
    Target* entry = findTarget(target);
    if (!entry || entry->timers.empty()) return;
    for (Timer* t : entry->timers) t->dead = true;
    entry->timers.clear();
    needsCompact_ = true;
    if (!updating_) compact();
}

void Scheduler::unscheduleAll() {
    for (Timer* t : timers_) t->dead = true;
    for (auto& kv : targets_) kv.second->timers.clear();
    needsCompact_ = true;
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    return findTimer(findTarget(target), key) != nullptr;
}

// Without an entry this does nothing, so a pause is not remembered for timers scheduled later.
void Scheduler::pauseTarget(void* target) {
    if (Target* entry = findTarget(target)) entry->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    if (Target* entry = findTarget(target)) entry->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    Target* entry = findTarget(target);
    return entry && entry->paused;
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (const Timer* t : timers_)
        if (!t->dead) ++n;
    return n;
}

void Scheduler::stepTimer(Timer& timer, float dt) {
    timer.elapsed += dt;
    const double due = timer.useDelay ? timer.delay : timer.interval;
    if (timer.elapsed + kTimeTolerance < due) return;

    const float passed = static_cast<float>(timer.elapsed);
    // The remainder carries over so the rhythm does not drift: with an interval of 0.5 s, a run at
    // 0.52 s leaves 0.02 s. A run that the tolerance let through early leaves a small negative
    // value, which the next wait makes up for.
    timer.elapsed -= due;
    timer.useDelay = false;
    ++timer.timesExecuted;
    // The last run ends the timer before its callback, so the callback may
    // schedule the same key afresh.
    if (timer.repeat != kRepeatForever && timer.timesExecuted > timer.repeat) removeTimer(&timer);

    Ref* keep = timer.keepAlive;
    // The callback may drop the last other reference to the object; this one holds it until the
    // call returns.
    if (keep) keep->retain();
    timer.callback(passed);
    if (keep) keep->release();
}

void Scheduler::update(float dt) {
    if (actionManager_) actionManager_->beginFrame();
    // A counter rather than a flag, so an update started inside a callback does not compact the
    // list the outer loop is walking.
    ++updating_;
    // Timers scheduled by these callbacks wait for the next frame.
    const size_t count = timers_.size();
    // Goes by index because a callback that schedules can make timers_ grow and move its storage.
    for (size_t i = 0; i < count; ++i) {
        Timer* t = timers_[i];
        // Checked right before each step, so a timer that an earlier callback removed or paused in
        // this pass is skipped.
        if (t->dead || (t->followsTarget && t->entry->paused)) continue;
        stepTimer(*t, dt);
    }
    --updating_;
    if (needsCompact_ && !updating_) compact();
    if (actionManager_) actionManager_->update(dt);
}

void Scheduler::compact() {
    needsCompact_ = false;
    // remove_if applies the predicate exactly once to each element, so each dead timer is deleted
    // once.
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](Timer* t) {
                                     if (!t->dead) return false;
                                     delete t;
                                     return true;
                                 }),
                  timers_.end());
    for (auto it = targets_.begin(); it != targets_.end();) {
        // The pause state goes with the entry, so a target scheduled again later starts afresh.
        if (it->second->timers.empty()) {
            delete it->second;
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
