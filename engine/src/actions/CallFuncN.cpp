/*
 * Passes the action's current target_ to a stored callback on update, ignoring the time value; an
 * empty function is skipped.
 */
#include "engine/actions/CallFuncN.h"

namespace engine {

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* action = new (std::nothrow) CallFuncN();
    if (!action) return nullptr;
    action->function_ = std::move(function);
    action->autorelease();
    return action;
}

void CallFuncN::update(float) {
    if (function_) function_(target_);
}

}  // namespace engine
