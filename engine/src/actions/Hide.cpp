/*
 * Makes the target invisible on update, whatever the time value, and does nothing without a
 * target.
 */
#include "engine/actions/Hide.h"

#include "engine/scene/Node.h"

namespace engine {

Hide* Hide::create() {
    auto* action = new (std::nothrow) Hide();
    if (action) action->autorelease();
    return action;
}

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

}  // namespace engine
