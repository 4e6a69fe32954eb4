#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something a node does over time. The action manager calls
// startWithTarget() when the action is run, step() every frame, and stop()
// when it ends or is removed.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    // Called once when the action ends or is removed; clears the target.
    virtual void stop();
    virtual void step(float dt) = 0;
    // t runs from 0 to 1 over the action's time.
    virtual void update(float t);
    virtual bool isDone() const { return true; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;

private:
    int tag_ = kInvalidTag;
};

}  // namespace engine
