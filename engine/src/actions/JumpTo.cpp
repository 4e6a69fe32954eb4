/*
 * Moves the target in a straight line from its position at start to end_, adding a parabolic hop
 * in y for each jump.
 */
#include "engine/actions/JumpTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* action = new (std::nothrow) JumpTo();
    if (!action) return nullptr;
    action->initWithDuration(duration);
    action->end_ = position;
    action->height_ = height;
    action->jumps_ = jumps;
    action->autorelease();
    return action;
}

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setPosition(end_);
        return;
    }
    const float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // Zero at both ends of a hop and height_ in the middle, where 4 * 0.5 * 0.5 is 1. With 2
    // jumps, t = 0.25 is the top of the first hop.
    const float hop = height_ * 4 * frac * (1 - frac);
    const Vec2 p = start_.lerp(end_, t);
    target_->setPosition(p.x, p.y + hop);
}

}  // namespace engine
