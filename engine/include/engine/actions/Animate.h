#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class Animation;

// Shows the animation's frames on a target that is a FrameDisplay; frame i
// from i * delay on. Other targets only pass the time.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_; }
    int getCurrentFrameIndex() const { return shownIndex_; }

protected:
    Animate() = default;
    Animation* animation_ = nullptr;
    int shownIndex_ = -1;
};

}  // namespace engine
