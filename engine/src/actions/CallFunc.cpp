/*
 * Runs a stored callback from update and ignores the time value; with an empty function the step
 * does nothing.
 */
#include "engine/actions/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new (std::nothrow) CallFunc();
    if (!action) return nullptr;
    action->function_ = std::move(function);
    action->autorelease();
    return action;
}

void CallFunc::update(float) {
    if (function_) function_();
}

}  // namespace engine
