/*
 * Shows an animation's frames over time on a target that is a FrameDisplay; other targets are left
 * unchanged. The animation is retained for the action's lifetime, and its duration is read once,
 * at creation.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Animation.h"
#include "engine/actions/FrameDisplay.h"
#include "engine/scene/Node.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* action = new (std::nothrow) Animate();
    if (!action) return nullptr;
    action->animation_ = animation;
    animation->retain();
    action->initWithDuration(animation->getDuration());
    action->autorelease();
    return action;
}

Animate::~Animate() {
    if (animation_) animation_->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No frame has this index, so a restart shows its first frame again.
    shownIndex_ = -1;
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (frames.empty() || !target_) return;
    const int last = static_cast<int>(frames.size()) - 1;
    int index = last;
    const float delay = animation_->getDelayPerUnit();
    if (t < 1 && delay > 0) {
        const double time = static_cast<double>(t) * duration_;
        // With four frames, delay 0.25 and duration 1, t = 0.5 gives index 2; the cap keeps late
        // times on the last frame.
        index = std::min(last, static_cast<int>(std::floor((time + kTimeTolerance) / delay)));
    }
    if (index == shownIndex_) return;
    shownIndex_ = index;
    if (auto* display = dynamic_cast<FrameDisplay*>(target_)) display->setAnimationFrame(frames[index]);
}

}  // namespace engine
