/*
 * Keeps the scene tree: a node retains its children, orders them for drawing and passes lifecycle,
 * transform, colour and opacity down to them. Changes to order or geometry only set a dirty flag,
 * and the sorted list or local transform is rebuilt at the next read. onEnter() and onExit()
 * switch running_ together with the node's timers and actions, which live in the director's
 * scheduler and action manager under the node's pointer. visit() draws a subtree by handing each
 * child its parent's world transform and opacity.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/touch/EventDispatcher.h"

namespace engine {
namespace {

// Shared by all nodes, so arrival numbers can be compared between siblings no matter when they
// were added.
unsigned g_nextArrival = 0;

// Lower z comes first, then earlier arrival. The tie-break matters because std::sort is not
// stable: without it, siblings with equal z could swap places from one sort to the next.
bool drawsBefore(const Node* a, const Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager* actions() {
    return Director::getInstance()->getActionManager();
}

// Children held for the length of a walk that runs callbacks, which may
// add or remove children.
struct HeldChildren {
    // Works on a copy, so changes to the original list do not disturb the walk, and the references
    // keep a removed child alive until the walk ends.
    explicit HeldChildren(const std::vector<Node*>& children) : list(children) {
        for (Node* c : list) c->retain();
    }
    ~HeldChildren() {
        for (Node* c : list) c->release();
    }
    std::vector<Node*> list;
};

}  // namespace

Node::Node() = default;

Node::~Node() {
    // A child may outlive this node if someone else retains it, so its parent pointer is cleared
    // before the release. No onExit() is sent from here.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    Director* director = Director::getInstance();
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getActionManager()->removeAllActionsFromTarget(this);
    // The dispatcher's map is keyed by this pointer and its removal code writes to the node's
    // listener count, so the entries have to go while the node still exists.
    if (touchListenerCount_ > 0) director->getEventDispatcher()->removeEventListenersForTarget(this);
}

// --- tree

void Node::addChild(Node* child) {
    if (child) addChild(child, child->localZOrder_, child->tag_);
}

void Node::addChild(Node* child, int localZOrder) {
    if (child) addChild(child, localZOrder, child->tag_);
}

// Refuses null, the node itself and a child that already has a parent; to move a node, remove it
// from its old parent first.
void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child || child == this) return;
    if (child->parent_) {
        logError("addChild: the node already has a parent");
        return;
    }
    insertChild(child, localZOrder, tag);
    // A child of a running parent enters at once. Otherwise it waits for the parent's own
    // onEnter().
    if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int z, int tag) {
    child->retain();
    child->parent_ = this;
    child->tag_ = tag;
    child->localZOrder_ = z;
    child->orderOfArrival_ = ++g_nextArrival;
    // Appending to a sorted list keeps it sorted unless the last child has a higher z. After z 0
    // and 5, another 5 fits at the end because its arrival number is larger, while a 3 needs a
    // sort.
    if (!children_.empty() && children_.back()->localZOrder_ > z) reorderDirty_ = true;
    children_.push_back(child);
}

// Called from const readers too, so the list can change order inside a const call. A reference
// from getChildren() sees such a later reorder.
void Node::sortAllChildren() const {
    if (!reorderDirty_) return;
    std::sort(children_.begin(), children_.end(), drawsBefore);
    reorderDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortAllChildren();
    return children_;
}

Node* Node::getChildByTag(int tag) const {
    // Sorting first makes the result definite when children share a tag: the first in draw order
    // wins.
    sortAllChildren();
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    // While removeAllChildrenWithCleanup() runs, a child still names this node as parent but is no
    // longer in the list, so the parent check alone is not enough.
    if (std::find(children_.begin(), children_.end(), child) == children_.end()) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    child->retain();  // exit callbacks may remove it themselves
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // Searched again because the callbacks above may have removed the child or moved it within the
    // list. The release inside the block gives back the list's reference, and the last one
    // balances the retain at the top.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end() && child->parent_ == this) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->release();
    }
    child->release();
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// The list is emptied before any callback runs, so a callback that tries to remove one of these
// children finds nothing to do, and children it adds stay. `old` carries the references until each
// is released.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> old;
    old.swap(children_);
    reorderDirty_ = false;
    for (Node* c : old) {
        if (c->running_) c->onExit();
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
        c->release();
    }
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    if (parent_) {
        // A fresh arrival number puts the node last among the siblings at its new z, as if it had
        // just been added.
        orderOfArrival_ = ++g_nextArrival;
        parent_->reorderDirty_ = true;
    }
}

// --- geometry

void Node::setPosition(const Vec2& p) {
    position_ = p;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
    transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    transformDirty_ = true;
}

void Node::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
    transformDirty_ = true;
}

void Node::setScaleX(float sx) {
    scaleX_ = sx;
    transformDirty_ = true;
}

void Node::setScaleY(float sy) {
    scaleY_ = sy;
    transformDirty_ = true;
}

AffineTransform Node::getNodeToParentTransform() const {
    if (transformDirty_) {
        const Vec2 a = getAnchorPointInPoints();
        // Scales about the anchor and places the anchor at position_. With size 100x50, anchor
        // (0.5, 0.5), scale 2 and position (200, 100), the offset is 200 - 2 * 50 = 100 and 100 -
        // 2 * 25 = 50.
        localTransform_ = {scaleX_, 0, 0, scaleY_, position_.x - scaleX_ * a.x, position_.y - scaleY_ * a.y};
        transformDirty_ = false;
    }
    return localTransform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Goes from the nearest parent to the root, each pass putting the next ancestor's transform on
    // the outside.
    for (const Node* p = parent_; p; p = p->parent_)
        t = AffineTransform::multiply(p->getNodeToParentTransform(), t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// The result is in the parent's space, as only the local transform is applied.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- look

uint8_t Node::getDisplayedOpacity() const {
    // The recursion ends at the first parent that does not cascade, so nothing above it has an
    // effect. The division rounds down: 128 under a parent shown at 128 gives 16384 / 255 = 64.
    if (parent_ && parent_->cascadeOpacity_)
        return static_cast<uint8_t>(opacity_ * parent_->getDisplayedOpacity() / 255);
    return opacity_;
}

Color3B Node::getDisplayedColor() const {
    if (!parent_ || !parent_->cascadeColor_) return color_;
    const Color3B p = parent_->getDisplayedColor();
    return {static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
            static_cast<uint8_t>(color_.b * p.b / 255)};
}

// --- lifecycle

void Node::onEnter() {
    // Set before the children enter: a child added by one of their callbacks is not in the held
    // copy, and addChild() enters it only if this flag is already true.
    running_ = true;
    resume();
    if (children_.empty()) return;
    sortAllChildren();
    HeldChildren held(children_);
    // An earlier callback may have removed a sibling or entered it already, hence both checks.
    for (Node* c : held.list)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

// Mirrors onEnter(): the children leave first, while this node still counts as running.
void Node::onExit() {
    if (!children_.empty()) {
        HeldChildren held(children_);
        for (Node* c : held.list)
            if (c->parent_ == this && c->running_) c->onExit();
    }
    pause();
    running_ = false;
}

// Drops actions, timers and touch listeners in the whole subtree but leaves the tree itself as it
// is.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (touchListenerCount_ > 0)
        Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    if (children_.empty()) return;
    HeldChildren held(children_);
    for (Node* c : held.list) c->cleanup();
}

void Node::pause() {
    scheduler()->pauseTarget(this);
    actions()->pauseTarget(this);
}

void Node::resume() {
    scheduler()->resumeTarget(this);
    actions()->resumeTarget(this);
}

// --- timers

void Node::schedule(TimerCallback callback, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    // Passing !running_ ties a new timer to the state that onEnter() and onExit() keep through
    // resume() and pause().
    scheduler()->schedule(std::move(callback), this, key, interval, repeat, delay, !running_, this, true);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    scheduler()->scheduleOnce(std::move(callback), this, key, delay, !running_, this, true);
}

void Node::unschedule(const std::string& key) {
    scheduler()->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    scheduler()->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler()->isScheduled(key, const_cast<Node*>(this));
}

// --- actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    actions()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    actions()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // An action that runs on another node is left alone.
    if (action && action->getTarget() == this) actions()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actions()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actions()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return actions()->getNumberOfRunningActionsInTarget(this);
}

// --- drawing

void Node::draw(Renderer&, const AffineTransform&, uint8_t) {}

// Draws children with z below 0, then the node itself, then the rest. EventDispatcher::collect()
// walks the exact reverse to find the frontmost listener, so the two orders must change together.
// An invisible node hides its whole subtree.
void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                 bool parentCascades) {
    if (!visible_) return;
    const AffineTransform world = AffineTransform::multiply(parentTransform, getNodeToParentTransform());
    // Has to give the same value as getDisplayedOpacity(), which reaches it by walking up instead.
    const uint8_t displayed =
        parentCascades ? static_cast<uint8_t>(opacity_ * parentOpacity / 255) : opacity_;
    sortAllChildren();
    size_t i = 0;
    const size_t n = children_.size();
    for (; i < n && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, world, displayed, cascadeOpacity_);
    draw(renderer, world, displayed);
    for (; i < n; ++i) children_[i]->visit(renderer, world, displayed, cascadeOpacity_);
}

// Starts drawing at any node by working out what its parent would have passed down. For a root,
// parentCascades is false, so the 255 has no influence.
void Node::visit(Renderer& renderer) {
    if (parent_)
        visit(renderer, parent_->getNodeToWorldTransform(), parent_->getDisplayedOpacity(),
              parent_->cascadeOpacity_);
    else
        visit(renderer, AffineTransform::IDENTITY, 255, false);
}

}  // namespace engine
