#pragma once

#include "engine/actions/Action.h"

namespace engine {

class ActionInterval;

// Restarts the inner action each time it ends; never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* inner);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    RepeatForever() = default;
    ActionInterval* inner_ = nullptr;
};

}  // namespace engine
