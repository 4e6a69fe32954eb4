#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs another action with a slow start and end: t^rate to the middle,
// mirrored after it.
class EaseInOut : public ActionInterval {
public:
    static EaseInOut* create(ActionInterval* inner, float rate);
    ~EaseInOut() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_; }

    static float ease(float t, float rate);

protected:
    EaseInOut() = default;
    ActionInterval* inner_ = nullptr;
    float rate_ = 2;
};

}  // namespace engine
