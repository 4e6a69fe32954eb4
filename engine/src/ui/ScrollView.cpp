/*
 * Shows a window of viewSize_ onto a larger container node and scrolls by moving that container.
 * The container's position is the content offset: touches become offsets in onTouchMoved, and
 * setContentOffset applies them, then calls onScrolled and the delegate. A touch that never
 * becomes a drag ends in onTapped instead. TableView builds on these two hooks to fill in rows and
 * to report touched cells.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/touch/EventListenerTouchOneByOne.h"
#include "engine/touch/Touch.h"

namespace engine {
namespace {

// A finger that moves less than this (points) is a tap, not a drag.
constexpr float kDragThreshold = 8;

}  // namespace

ScrollView::ScrollView() = default;

ScrollView::~ScrollView() = default;

ScrollView* ScrollView::create() {
    return create(Size(200, 200));
}

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new (std::nothrow) ScrollView();
    if (view && view->initWithViewSize(viewSize, container)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool ScrollView::init() {
    return initWithViewSize(Size(200, 200));
}

// Without a container of the caller's, an empty Layer is used. The view then takes over the
// container's content size.
bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    viewSize_ = viewSize;
    setContainer(container ? container : Layer::create());
    setContentSize(container_->getContentSize());
    return true;
}

// Doesn't move the content; onScrolled only lets a subclass adapt to the new window.
void ScrollView::setViewSize(const Size& size) {
    viewSize_ = size;
    onScrolled();
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_) return;
    if (container_) Node::removeChild(container_, true);
    container_ = container;
    // With this anchor and position 0, the container's position can serve directly as the offset.
    container_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    container_->setPosition(0, 0);
    // Calls the Node version by name: this class's own addChild would add the container to itself.
    Node::addChild(container_, container_->getLocalZOrder(), container_->getTag());
}

// Keeps the node and its container at the same size. This is the scrollable content's size, not
// that of the visible window.
void ScrollView::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (container_) container_->setContentSize(size);
}

Vec2 ScrollView::getContentOffset() const {
    return container_ ? container_->getPosition() : Vec2::ZERO;
}

// The offset at which the content's top right corner meets the view's. A view height of 200 and
// content of 500 give -300; at offset 0 the content's bottom is showing. The container's scale
// counts, so 500 at scale 0.5 gives -50.
Vec2 ScrollView::minContainerOffset() const {
    if (!container_) return Vec2::ZERO;
    const Size& c = container_->getContentSize();
    // No content has no top to line up with the view's: it stays at the origin.
    const float w = c.width * container_->getScaleX(), h = c.height * container_->getScaleY();
    return Vec2(w == 0 ? 0 : viewSize_.width - w, h == 0 ? 0 : viewSize_.height - h);
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    // For content of 150 in a view of 200, lo.y is 50, so y can't go below 50.
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // When the content is smaller than the view, the lower bound wins: the content's top meets the view's.
    return Vec2(std::max(lo.x, std::min(hi.x, offset.x)), std::max(lo.y, std::min(hi.y, offset.y)));
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    (void)animated;  // offsets change at once
    if (!container_) return;
    // A bounceable view may be dragged past its ends; onTouchEnded brings it back.
    container_->setPosition(bounceable_ ? offset : clampOffset(offset));
    onScrolled();
    // Comes after onScrolled, so the delegate sees the rows already updated.
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

// Children go into the container so that they move with the offset.
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    if (container_) container_->addChild(child, localZOrder, tag);
}

bool ScrollView::isWorldPointInView(const Vec2& world) const {
    const Vec2 local = convertToNodeSpace(world);
    return Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(local);
}

// Starts at the node's parent, not the node itself. A nested view can be scrolled partly out of an
// outer one, and its hidden part must not take touches.
bool ScrollView::isInsideAncestorViews(const Node* node, const Vec2& world) {
    for (const Node* n = node ? node->getParent() : nullptr; n; n = n->getParent()) {
        if (auto* view = dynamic_cast<const ScrollView*>(n))
            if (!view->isWorldPointInView(world)) return false;
    }
    return true;
}

void ScrollView::onEnter() {
    Layer::onEnter();
    EventListenerTouchOneByOne* listener = touch_.attach(this);
    if (!listener) return;
    listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener->onTouchCancelled = [this](Touch* t, Event*) { onTouchEnded(t); };
}

void ScrollView::onExit() {
    touch_.detach();
    // Without this, leaving in mid-touch would keep tracking_ set and onTouchBegan would refuse
    // touches after a return.
    tracking_ = dragging_ = false;
    Layer::onExit();
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // Follows one finger at a time; a second touch is refused while tracking_ is set.
    if (!touchEnabled_ || tracking_ || !isVisible()) return false;
    const Vec2 p = touch->getLocation();
    if (!isWorldPointInView(p) || !isInsideAncestorViews(this, p)) return false;
    tracking_ = true;
    dragging_ = false;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!tracking_) return;
    if (!dragging_) {
        // Once passed, the threshold isn't tested again during the touch, so a finger coming back
        // to its start still drags. Movement before that is not made up: steps of 5 and then 4
        // along a line scroll by 4.
        if (touch->getLocation().distance(touch->getStartLocation()) < kDragThreshold) return;
        dragging_ = true;
    }
    // Finger movement in the container's parent space (this node's).
    const Vec2 now = convertToNodeSpace(touch->getLocation());
    // Both points are converted, so the difference is right when this node is scaled.
    const Vec2 before = convertToNodeSpace(touch->getPreviousLocation());
    Vec2 delta = now - before;
    if (direction_ == Direction::VERTICAL) delta.x = 0;
    if (direction_ == Direction::HORIZONTAL) delta.y = 0;
    setContentOffset(getContentOffset() + delta);
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    const bool wasDragging = dragging_;
    // Flags are cleared before any callback runs, so code called from here finds the view ready
    // for a new touch.
    dragging_ = false;
    if (wasDragging) {
        if (bounceable_) {
            const Vec2 clamped = clampOffset(getContentOffset());
            // The comparison avoids telling the delegate about a scroll that didn't happen.
            if (clamped != getContentOffset()) setContentOffset(clamped);
        }
        return;
    }
    // A tap handler may remove this view; the extra reference keeps it alive until onTapped has
    // returned.
    retain();
    onTapped(touch);
    release();
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                       bool parentCascades) {
    if (!isVisible()) return;
    // The same transform this node is drawn with, needed early because the clip must be set before
    // the content is visited.
    const AffineTransform world = AffineTransform::multiply(parentTransform, getNodeToParentTransform());
    renderer.pushClip(world.apply(Rect(0, 0, viewSize_.width, viewSize_.height)));
    if (!renderer.isClippedOut()) Layer::visit(renderer, parentTransform, parentOpacity, parentCascades);
    // Must run even when the content was skipped, to match pushClip.
    renderer.popClip();
}

}  // namespace engine
