#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Steps the running actions of every node. Each node's actions run in the
// order they were started; an action started during a frame's scheduler step
// takes its first step in the next frame.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains the action and starts it on the target. `paused` applies when
    // the target has no actions yet.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Marks the start of a frame's scheduler step (see above).
    void beginFrame() { frameStartSerial_ = nextSerial_; }
    void update(float dt);

private:
    struct Slot;
    struct Target;

    Target* findTarget(const Node* target) const;
    void removeSlot(Target* entry, size_t index);
    void compact();

    std::unordered_map<const Node*, Target*> targets_;
    std::vector<Target*> order_;  // targets in the order they got their first action
    unsigned long nextSerial_ = 1;
    unsigned long frameStartSerial_ = ~0ul;
    int updating_ = 0;
    bool needsCompact_ = false;
};

}  // namespace engine
