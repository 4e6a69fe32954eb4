/*
 * Bends the time another interval action sees: update passes it the eased fraction, while start
 * and stop are forwarded. The wrapper takes over the inner duration and holds a reference to the
 * inner action until destroyed.
 */
#include "engine/actions/EaseInOut.h"

#include <cmath>

namespace engine {

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    if (!inner) return nullptr;
    auto* action = new (std::nothrow) EaseInOut();
    if (!action) return nullptr;
    action->initWithDuration(inner->getDuration());
    action->inner_ = inner;
    inner->retain();
    action->rate_ = rate;
    action->autorelease();
    return action;
}

EaseInOut::~EaseInOut() {
    if (inner_) inner_->release();
}

float EaseInOut::ease(float t, float rate) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2 - t, rate);
}

void EaseInOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseInOut::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void EaseInOut::update(float t) {
    inner_->update(ease(t, rate_));
}

}  // namespace engine
