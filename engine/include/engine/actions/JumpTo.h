#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Vec2.h"

namespace engine {

// Moves to `position` in `jumps` parabolic hops of `height` above the
// straight line.
class JumpTo : public ActionInterval {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    JumpTo() = default;
    Vec2 start_;
    Vec2 end_;
    float height_ = 0;
    int jumps_ = 1;
};

}  // namespace engine
