#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace engine {

// A finite action that happens at once, at its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

protected:
    ActionInstant() = default;

private:
    bool done_ = false;
};

}  // namespace engine
