#pragma once

#include <unordered_map>
#include <vector>

#include "engine/base/Vec2.h"

namespace engine {

class EventListenerTouchOneByOne;
class Node;
class Touch;

// Hands touches to listeners bound to nodes of the running scene, in
// reverse draw order: higher z before lower, later-added before earlier, a
// node's children (z >= 0) before the node itself; among a node's listeners
// the later-added first. Hidden subtrees and nodes that are not running get
// nothing.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Retains the listener. A listener added while a touch is dispatched does
    // not see that touch.
    void addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne* listener, Node* node);
    // A removed listener gets no further phase, also of the touch being
    // dispatched.
    void removeEventListener(EventListenerTouchOneByOne* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    size_t getListenerCount() const;

    // Host entry points; locations in design points.
    void touchesBegan(int id, const Vec2& location);
    void touchesMoved(int id, const Vec2& location);
    void touchesEnded(int id, const Vec2& location);
    void touchesCancelled(int id, const Vec2& location);
    size_t getActiveTouchCount() const { return touches_.size(); }

private:
    struct ActiveTouch {
        Touch* touch = nullptr;
        std::vector<EventListenerTouchOneByOne*> claimers;  // retained, in claim order
        bool ending = false;
    };
    enum class Phase { Moved, Ended, Cancelled };

    void collect(Node* node, std::vector<EventListenerTouchOneByOne*>& out);
    void deliver(int id, const Vec2& location, Phase phase);
    ActiveTouch* findTouch(int id) const;
    void finishTouch(ActiveTouch* touch);
    void unregister(EventListenerTouchOneByOne* listener);
    void compact();

    std::vector<EventListenerTouchOneByOne*> listeners_;  // retained, by registration
    std::unordered_map<const Node*, std::vector<EventListenerTouchOneByOne*>> byNode_;
    std::vector<ActiveTouch*> touches_;
    std::vector<EventListenerTouchOneByOne*> ordered_;  // scratch for one dispatch
    unsigned long nextSerial_ = 1;
    int dispatching_ = 0;
    bool needsCompact_ = false;
};

}  // namespace engine
