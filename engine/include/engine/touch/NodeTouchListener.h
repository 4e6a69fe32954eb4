#pragma once

namespace engine {

class EventListenerTouchOneByOne;
class Node;

// The swallowing touch listener a widget registers for itself while it is
// running: attach in onEnter, detach in onExit. Destroying the holder
// detaches too.
class NodeTouchListener {
public:
    NodeTouchListener() = default;
    ~NodeTouchListener();
    NodeTouchListener(const NodeTouchListener&) = delete;
    NodeTouchListener& operator=(const NodeTouchListener&) = delete;

    // Registers a new listener for the node and returns it for its
    // callbacks; null when one is attached already.
    EventListenerTouchOneByOne* attach(Node* node);
    void detach();

private:
    EventListenerTouchOneByOne* listener_ = nullptr;
};

}  // namespace engine
