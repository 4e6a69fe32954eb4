/*
 * Moves a node along a cubic Bezier curve from where it stands at the start to a fixed end. The
 * control points are absolute, not offsets from the start.
 */
#include "engine/actions/BezierTo.h"

#include "engine/scene/Node.h"

namespace engine {

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* action = new (std::nothrow) BezierTo();
    if (!action) return nullptr;
    action->initWithDuration(duration);
    action->config_ = config;
    action->autorelease();
    return action;
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void BezierTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setPosition(config_.endPosition);
        return;
    }
    const float u = 1 - t;
    // The weights add up to 1: t = 0.5 gives 0.125, 0.375, 0.375 and 0.125.
    const float k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
    const Vec2& c1 = config_.controlPoint_1;
    const Vec2& c2 = config_.controlPoint_2;
    const Vec2& e = config_.endPosition;
    target_->setPosition(k0 * start_.x + k1 * c1.x + k2 * c2.x + k3 * e.x,
                         k0 * start_.y + k1 * c1.y + k2 * c2.y + k3 * e.y);
}

}  // namespace engine
