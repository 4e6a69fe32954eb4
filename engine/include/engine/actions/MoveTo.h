/*
 * An interval action set up with a duration and a position; its two points are fields because
 * update() receives nothing but t.
 */
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Vec2.h"

namespace engine {

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveTo() = default;
    Vec2 start_;
    Vec2 end_;
};

}  // namespace engine
