/*
 * Keeps the running actions of each node and steps them once per update. Targets are found through
 * a map and stepped in the order they were added, both sharing the same heap entries. Since a step
 * may add or remove anything, removals during an update only mark slots and entries, and compact
 * drops them once the outermost update ends.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

// Holds one reference to the action; a null action marks a slot removed during an update.
struct ActionManager::Slot {
    Action* action;
    unsigned long serial;
};

// A dead entry is hidden from lookups but stays allocated until compact, as an update may still be
// using it.
struct ActionManager::Target {
    Node* node = nullptr;
    std::vector<Slot> slots;
    bool paused = false;
    bool dead = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    // Actions still running are released without being stopped.
    for (Target* e : order_) {
        for (Slot& s : e->slots)
            if (s.action) s.action->release();
        delete e;
    }
}

ActionManager::Target* ActionManager::findTarget(const Node* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end() || it->second->dead) return nullptr;
    return it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // A target means the action is already running; starting it again would overwrite its progress
    // and target.
    if (action->getTarget()) {
        logError("runAction: the action already runs");
        return;
    }
    Target* entry;
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        entry = new Target();
        entry->node = target;
        entry->paused = paused;
        targets_.emplace(target, entry);
        order_.push_back(entry);
    } else {
        // For a live entry the paused argument is ignored: the new action follows the target's
        // present state.
        entry = it->second;
        if (entry->dead) {  // a node at the address of one that went
            entry->dead = false;
            entry->paused = paused;
        }
    }
    // This reference is given back by whichever removal takes the slot out.
    action->retain();
    entry->slots.push_back({action, nextSerial_++});
    action->startWithTarget(target);
}

void ActionManager::removeSlot(Target* entry, size_t index) {
    Action* action = entry->slots[index].action;
    if (!action) return;
    // Erasing now would shift the slots under the loop in update, which would then skip one.
    if (updating_) {
        entry->slots[index].action = nullptr;
        needsCompact_ = true;
    } else {
        entry->slots.erase(entry->slots.begin() + static_cast<long>(index));
    }
    // The slot is gone before stop runs, so code called from there no longer finds the action.
    action->stop();
    action->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->getTarget()) return;
    Target* entry = findTarget(action->getTarget());
    if (!entry) return;
    for (size_t i = 0; i < entry->slots.size(); ++i) {
        if (entry->slots[i].action == action) {
            removeSlot(entry, i);
            return;
        }
    }
}

// Removes just the first match; further actions with the same tag keep running.
void ActionManager::removeActionByTag(int tag, Node* target) {
    Target* entry = findTarget(target);
    if (!entry) return;
    for (size_t i = 0; i < entry->slots.size(); ++i) {
        Action* a = entry->slots[i].action;
        if (a && a->getTag() == tag) {
            removeSlot(entry, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Target* entry = findTarget(target);
    if (!entry) return;
    // Stopping may run code that touches this entry again; take the list first.
    std::vector<Slot> slots;
    slots.swap(entry->slots);
    // If stop adds a new action to this node, addAction revives the entry and compact then keeps
    // it.
    entry->dead = true;
    needsCompact_ = true;
    for (Slot& s : slots) {
        if (!s.action) continue;
        s.action->stop();
        s.action->release();
    }
    if (!updating_) compact();
}

void ActionManager::removeAllActions() {
    std::vector<Target*> entries = order_;
    for (Target* e : entries)
        if (!e->dead) removeAllActionsFromTarget(e->node);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Target* entry = findTarget(target);
    if (!entry) return nullptr;
    for (const Slot& s : entry->slots)
        if (s.action && s.action->getTag() == tag) return s.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Target* entry = findTarget(target);
    if (!entry) return 0;
    size_t n = 0;
    for (const Slot& s : entry->slots)
        if (s.action) ++n;
    return n;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const Target* e : order_)
        if (!e->dead)
            for (const Slot& s : e->slots)
                if (s.action) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Target* entry = findTarget(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Target* entry = findTarget(target)) entry->paused = false;
}

void ActionManager::update(float dt) {
    ++updating_;
    // Fixed here, so targets appended during the pass wait for the next one; entries are not
    // erased meanwhile, so the indices hold.
    const size_t count = order_.size();
    for (size_t i = 0; i < count; ++i) {
        Target* entry = order_[i];
        if (entry->dead || entry->paused || entry->slots.empty()) continue;
        // The actions may remove the node, its parent or anything else.
        Node* node = entry->node;
        // Keeps the node alive until its slots are done, even if an action drops the last other
        // reference.
        node->retain();
        for (size_t j = 0; j < entry->slots.size(); ++j) {
            if (entry->dead || entry->paused) break;
            // A copy, because an action added during the step can reallocate the slots.
            const Slot slot = entry->slots[j];
            if (!slot.action || slot.serial >= frameStartSerial_) continue;
            Action* action = slot.action;
            // The step may remove this very action, which releases the manager's reference while
            // its code still runs.
            action->retain();
            action->step(dt);
            // The slot is checked again because the step may have removed the action or emptied
            // the list.
            if (action->isDone() && j < entry->slots.size() && entry->slots[j].action == action)
                removeSlot(entry, j);
            action->release();
        }
        node->release();
    }
    --updating_;
    frameStartSerial_ = ~0ul;
    if (needsCompact_ && !updating_) compact();
}

// Must not run during an update, since it deletes entries and moves the rest. Live entries left
// without slots go too, taking their paused state with them.
void ActionManager::compact() {
    needsCompact_ = false;
    order_.erase(std::remove_if(order_.begin(), order_.end(),
                                [this](Target* e) {
                                    e->slots.erase(std::remove_if(e->slots.begin(), e->slots.end(),
                                                                  [](const Slot& s) { return !s.action; }),
                                                   e->slots.end());
                                    if (!e->dead && !e->slots.empty()) return false;
                                    targets_.erase(e->node);
                                    delete e;
                                    return true;
                                }),
                 order_.end());
}

}  // namespace engine
