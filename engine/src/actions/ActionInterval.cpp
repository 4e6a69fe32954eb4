/*
 * Turns elapsed time into progress from 0 to 1 for update.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>

namespace engine {

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(0.0f, duration);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

void ActionInterval::step(float dt) {
    if (done_) return;
    elapsed_ += dt;
    float t;
    // With duration 2, an elapsed 0.5 gives 0.25; a zero duration finishes at once with exactly 1.
    if (duration_ <= 0 || elapsed_ + kTimeTolerance >= duration_) {
        t = 1;
        done_ = true;
    } else {
        t = static_cast<float>(elapsed_ / duration_);
    }
    update(t);
}

}  // namespace engine
