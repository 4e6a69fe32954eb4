/*
 * Routes touches to the listeners of the running scene, frontmost first. touchesBegan() collects
 * them in reverse draw order and offers the touch to each; those that return true become its
 * claimers, and later moves and the end or cancel go to them alone. A listener may be removed from
 * inside a callback: unregister() only clears its flag, and compact() drops the entry once the
 * depth counter dispatching_ is back at zero. listeners_ and every claimers list hold references
 * of their own.
 */
#include "engine/touch/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/touch/Event.h"
#include "engine/touch/EventListenerTouchOneByOne.h"
#include "engine/touch/Touch.h"

namespace engine {

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    for (ActiveTouch* at : touches_) {
        for (auto* l : at->claimers) l->release();
        at->touch->release();
        delete at;
    }
    for (auto* l : listeners_) l->release();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne* listener,
                                                             Node* node) {
    if (!listener || !node) return;
    if (listener->registered_) {
        logError("addEventListenerWithSceneGraphPriority: the listener is already added");
        return;
    }
    // Removed during a dispatch and added again before it ended: still listed.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
        // Only a new entry takes a reference; a leftover one still has its own.
        listener->retain();
        listeners_.push_back(listener);
    }
    listener->registered_ = true;
    listener->node_ = node;
    listener->serial_ = nextSerial_++;
    byNode_[node].push_back(listener);
    ++node->touchListenerCount_;
}

// Leaves byNode_ at once but stays in listeners_, whose reference keeps the pointer valid for a
// dispatch that has already collected it.
void EventDispatcher::unregister(EventListenerTouchOneByOne* listener) {
    if (!listener->registered_) return;
    listener->registered_ = false;
    Node* node = listener->node_;
    listener->node_ = nullptr;
    auto it = byNode_.find(node);
    if (it != byNode_.end()) {
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
        if (list.empty()) byNode_.erase(it);
    }
    // Writes to the node, so it must still be alive; ~Node() removes its listeners for this
    // reason.
    --node->touchListenerCount_;
    needsCompact_ = true;
}

void EventDispatcher::removeEventListener(EventListenerTouchOneByOne* listener) {
    if (!listener || !listener->registered_) return;
    unregister(listener);
    if (!dispatching_) compact();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    auto it = byNode_.find(node);
    if (it != byNode_.end()) {
        // A copy, because unregister() erases from this very vector and drops the map entry when
        // it becomes empty.
        const std::vector<EventListenerTouchOneByOne*> list = it->second;
        for (auto* l : list) unregister(l);
    }
    if (recursive)
        for (Node* child : node->children_) removeEventListenersForTarget(child, true);
    if (needsCompact_ && !dispatching_) compact();
}

void EventDispatcher::removeAllEventListeners() {
    const std::vector<EventListenerTouchOneByOne*> all = listeners_;
    for (auto* l : all) unregister(l);
    // During a dispatch the touches must stay, since callers further up the stack are still using
    // them. Their listeners are now unregistered and get skipped.
    if (!dispatching_) {
        for (ActiveTouch* at : touches_) {
            for (auto* l : at->claimers) l->release();
            at->touch->release();
            delete at;
        }
        touches_.clear();
        compact();
    }
}

size_t EventDispatcher::getListenerCount() const {
    size_t n = 0;
    // Removed listeners remain in the list until compact(), so the flag decides and not the size.
    for (auto* l : listeners_)
        if (l->registered_) ++n;
    return n;
}

// Run only when no dispatch is active: the release may destroy a listener that a dispatch loop has
// yet to look at.
void EventDispatcher::compact() {
    needsCompact_ = false;
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](EventListenerTouchOneByOne* l) {
                                        if (l->registered_) return false;
                                        l->release();
                                        return true;
                                    }),
                     listeners_.end());
}

// Reverse draw order: children with z >= 0 from the top down, the node's own
// listeners (later-added first), then the children with z < 0.
void EventDispatcher::collect(Node* node, std::vector<EventListenerTouchOneByOne*>& out) {
    // Ends the walk for the whole subtree, so the children of a hidden or exited node get no
    // touches either.
    if (!node->visible_ || !node->running_) return;
    node->sortAllChildren();
    const auto& children = node->children_;
    // Signed, so that an empty list starts at -1 and skips both loops. Children with z -1, 0 and 2
    // give the order 2, 0, own listeners, -1.
    long i = static_cast<long>(children.size()) - 1;
    for (; i >= 0 && children[static_cast<size_t>(i)]->localZOrder_ >= 0; --i)
        collect(children[static_cast<size_t>(i)], out);
    if (node->touchListenerCount_ > 0) {
        auto it = byNode_.find(node);
        if (it != byNode_.end())
            for (auto l = it->second.rbegin(); l != it->second.rend(); ++l) out.push_back(*l);
    }
    for (; i >= 0; --i) collect(children[static_cast<size_t>(i)], out);
}

EventDispatcher::ActiveTouch* EventDispatcher::findTouch(int id) const {
    for (ActiveTouch* at : touches_)
        if (at->touch->getId() == id) return at;
    return nullptr;
}

void EventDispatcher::finishTouch(ActiveTouch* at) {
    // Taken off the list first, so that nothing set off by the releases can find a touch that is
    // being torn down.
    touches_.erase(std::remove(touches_.begin(), touches_.end(), at), touches_.end());
    for (auto* l : at->claimers) l->release();
    at->touch->release();
    delete at;
}

void EventDispatcher::touchesBegan(int id, const Vec2& location) {
    if (findTouch(id)) touchesCancelled(id, location);  // the host lost an end; do not leave it claimed
    Scene* scene = Director::getInstance()->getRunningScene();

    auto* at = new ActiveTouch();
    at->touch = new Touch(id, location);
    // Listed before the callbacks run, so one that ends or cancels this id can find it. The
    // findTouch(id) == at tests below notice when that has happened.
    touches_.push_back(at);

    // A callback may start another dispatch; only the outer one uses the kept buffer.
    std::vector<EventListenerTouchOneByOne*> local;
    std::vector<EventListenerTouchOneByOne*>& order = dispatching_ ? local : ordered_;
    order.clear();
    if (scene) collect(scene, order);

    ++dispatching_;
    Event event;
    for (auto* listener : order) {
        // Read anew for each listener, because an earlier callback may have removed or disabled
        // this one.
        if (!listener->registered_ || !listener->enabled_ || !listener->onTouchBegan) continue;
        Node* node = listener->node_;
        if (!node->running_) continue;
        // The callback may drop the last other reference to the listener or its node, so both are
        // held until it returns.
        listener->retain();
        node->retain();
        event.setCurrentTarget(node);
        const bool claimed = listener->onTouchBegan(at->touch, &event);
        const bool swallow = listener->swallowTouches_;
        // The claim is void if the callback removed its own listener or finished this touch.
        if (claimed && listener->registered_ && findTouch(id) == at) {
            listener->retain();
            at->claimers.push_back(listener);
        }
        node->release();
        listener->release();
        // Stops the search even when the listener was removed in its callback. A claim without
        // swallowing lets listeners further back claim the same touch too.
        if (claimed && swallow) break;
    }
    --dispatching_;
    order.clear();

    // A touch nobody claimed is forgotten here, and its later moves and end are ignored.
    if (findTouch(id) == at && at->claimers.empty()) finishTouch(at);
    if (needsCompact_ && !dispatching_) compact();
}

void EventDispatcher::deliver(int id, const Vec2& location, Phase phase) {
    ActiveTouch* at = findTouch(id);
    if (!at) return;
    at->touch->moveTo(location);
    // The touch stays listed until finishTouch() below, so this flag is what keeps a callback from
    // ending or cancelling it a second time.
    if (phase != Phase::Moved) at->ending = true;

    ++dispatching_;
    Event event;
    // Claimers only grow in began, so the list is stable here.
    for (size_t i = 0; i < at->claimers.size(); ++i) {
        auto* listener = at->claimers[i];
        // The claim's own reference keeps a removed listener valid for this test.
        if (!listener->registered_ || !listener->enabled_) continue;
        Node* node = listener->node_;
        if (!node->running_) continue;
        // Refers to the function stored in the listener, so the retain below also keeps it alive
        // while it runs.
        const auto& callback = phase == Phase::Moved   ? listener->onTouchMoved
                               : phase == Phase::Ended ? listener->onTouchEnded
                                                       : listener->onTouchCancelled;
        if (!callback) continue;
        listener->retain();
        node->retain();
        event.setCurrentTarget(node);
        callback(at->touch, &event);
        node->release();
        listener->release();
    }
    --dispatching_;

    if (phase != Phase::Moved) finishTouch(at);
    if (needsCompact_ && !dispatching_) compact();
}

void EventDispatcher::touchesMoved(int id, const Vec2& location) {
    ActiveTouch* at = findTouch(id);
    if (at && !at->ending) deliver(id, location, Phase::Moved);
}

void EventDispatcher::touchesEnded(int id, const Vec2& location) {
    ActiveTouch* at = findTouch(id);
    if (at && !at->ending) deliver(id, location, Phase::Ended);
}

void EventDispatcher::touchesCancelled(int id, const Vec2& location) {
    ActiveTouch* at = findTouch(id);
    if (at && !at->ending) deliver(id, location, Phase::Cancelled);
}

}  // namespace engine
