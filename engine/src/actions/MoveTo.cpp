/*
 * Moves the target linearly to end_ from the position read in startWithTarget, so a restarted
 * action begins wherever the node then stands.
 */
#include "engine/actions/MoveTo.h"

#include "engine/scene/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new (std::nothrow) MoveTo();
    if (!action) return nullptr;
    action->initWithDuration(duration);
    action->end_ = position;
    action->autorelease();
    return action;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    // The end is set directly so that rounding in lerp cannot leave the node slightly off.
    if (target_) target_->setPosition(t >= 1 ? end_ : start_.lerp(end_, t));
}

}  // namespace engine
