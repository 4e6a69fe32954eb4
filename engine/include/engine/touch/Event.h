#pragma once

namespace engine {

class Node;

// What a touch callback is told besides the touch: the node its listener is
// bound to.
class Event {
public:
    explicit Event(Node* target = nullptr) : currentTarget_(target) {}
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* target) { currentTarget_ = target; }

private:
    Node* currentTarget_;
};

}  // namespace engine
