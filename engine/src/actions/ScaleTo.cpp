/*
 * Scales the target from its own x and y scale at start to one shared end value, each axis
 * linearly, so an uneven scale evens out by the end.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) {
    auto* action = new (std::nothrow) ScaleTo();
    if (!action) return nullptr;
    action->initWithDuration(duration);
    action->end_ = scale;
    action->autorelease();
    return action;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setScale(end_);
        return;
    }
    // From startX_ 1 to end_ 3, t = 0.25 gives 1 + 2 * 0.25 = 1.5.
    target_->setScaleX(startX_ + (end_ - startX_) * t);
    target_->setScaleY(startY_ + (end_ - startY_) * t);
}

}  // namespace engine
