#pragma once

#include <functional>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Event;
class Node;
class Touch;

// Takes touches one by one. A touch is offered to onTouchBegan; when it
// answers true the listener claims the touch and gets its moves and end.
// Swallowing (read after onTouchBegan, which may change it) keeps a claimed
// touch from the listeners below.
class EventListenerTouchOneByOne : public Ref {
public:
    ENGINE_CREATE_FUNC(EventListenerTouchOneByOne)
    bool init() { return true; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool isSwallowTouches() const { return swallowTouches_; }
    // A disabled listener is passed over.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    bool isRegistered() const { return registered_; }
    Node* getAssociatedNode() const { return node_; }

protected:
    EventListenerTouchOneByOne() = default;

private:
    friend class EventDispatcher;

    bool swallowTouches_ = false;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    unsigned long serial_ = 0;  // order of registration
};

}  // namespace engine
