/*
 * Makes the target visible on update, whatever the time value, and does nothing without a target.
 */
#include "engine/actions/Show.h"

#include "engine/scene/Node.h"

namespace engine {

Show* Show::create() {
    auto* action = new (std::nothrow) Show();
    if (action) action->autorelease();
    return action;
}

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

}  // namespace engine
