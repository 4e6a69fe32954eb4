#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

// A finite action that spreads update(t) over its duration and ends exactly
// with update(1).
class ActionInterval : public FiniteTimeAction {
public:
    // Frame times of 1/60 s do not add up exactly; this much early counts as
    // on time.
    static constexpr double kTimeTolerance = 1e-4;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    double getElapsed() const { return elapsed_; }

protected:
    ActionInterval() = default;
    bool initWithDuration(float duration);

    double elapsed_ = 0;
    bool done_ = false;
};

}  // namespace engine
