/*
 * Steps an inner interval action and restarts it on the same target whenever it is done, holding a
 * reference to it until destroyed.
 */
#include "engine/actions/RepeatForever.h"

#include "engine/actions/ActionInterval.h"

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* inner) {
    if (!inner) return nullptr;
    auto* action = new (std::nothrow) RepeatForever();
    if (!action) return nullptr;
    action->inner_ = inner;
    inner->retain();
    action->autorelease();
    return action;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    inner_->step(dt);
    // The inner step may have stopped this action, and without a target there is nothing to
    // restart on.
    if (!target_ || !inner_->isDone()) return;
    // Carry the overshoot into the next round so the rhythm does not drift.
    const double over = inner_->getElapsed() - inner_->getDuration();
    inner_->stop();
    inner_->startWithTarget(target_);
    // With a duration of 1 s and 1.02 s elapsed, the new round is stepped by 0.02 s at once.
    if (over > 0 && inner_->getDuration() > 0) inner_->step(static_cast<float>(over));
}

}  // namespace engine
