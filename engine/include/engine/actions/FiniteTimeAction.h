#pragma once

#include "engine/actions/Action.h"

namespace engine {

// An action with a known end.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

protected:
    FiniteTimeAction() = default;
    float duration_ = 0;
};

}  // namespace engine
