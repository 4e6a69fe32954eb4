/*
 * Stores a callable without arguments in an instant action, so whatever it captured by value stays
 * alive with the action.
 */
#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    void update(float t) override;

protected:
    CallFunc() = default;
    std::function<void()> function_;
};

}  // namespace engine
