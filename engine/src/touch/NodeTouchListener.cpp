/*
 * Owns one touch listener for a node: attach() creates and registers it, and detach() or the
 * destructor takes it off and releases it. While one is held, attach() returns null and changes
 * nothing.
 */
#include "engine/touch/NodeTouchListener.h"

#include "engine/base/Director.h"
#include "engine/touch/EventDispatcher.h"
#include "engine/touch/EventListenerTouchOneByOne.h"

namespace engine {

NodeTouchListener::~NodeTouchListener() {
    detach();
}

EventListenerTouchOneByOne* NodeTouchListener::attach(Node* node) {
    if (listener_) return nullptr;
    listener_ = EventListenerTouchOneByOne::create();
    listener_->retain();  // ours even if a cleanup unregisters it first
    // A touch claimed through this listener reaches none behind it.
    listener_->setSwallowTouches(true);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, node);
    return listener_;
}

void NodeTouchListener::detach() {
    if (!listener_) return;
    // Does nothing if the listener is already unregistered; our own reference still has to be
    // released.
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    listener_->release();
    listener_ = nullptr;
}

}  // namespace engine
