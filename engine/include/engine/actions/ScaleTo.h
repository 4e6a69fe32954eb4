#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Uniform scale: both axes end at `scale`.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo() = default;
    float startX_ = 1;
    float startY_ = 1;
    float end_ = 1;
};

}  // namespace engine
