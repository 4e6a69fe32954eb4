#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"

namespace engine {

// Calls the function with the node that runs the action.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    void update(float t) override;

protected:
    CallFuncN() = default;
    std::function<void(Node*)> function_;
};

}  // namespace engine
