/*
 * Turns one touch at a time into control events and a display state. The listener attached in
 * onEnter() feeds the onTouch methods; tracking_ says that a touch is held, and inside_ which side
 * of the edge it was last on. sendActionsForControlEvents() calls the handlers registered for an
 * event, and the state setters call needsLayout() so that a subclass can follow them.
 */
#include "engine/ui/Control.h"

#include "engine/touch/EventListenerTouchOneByOne.h"
#include "engine/touch/Touch.h"
#include "engine/ui/ScrollView.h"

namespace engine {

Control::Control() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Control::~Control() = default;

bool Control::init() {
    if (!Layer::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Undoes the visible size that Layer::init() has just set.
    setContentSize(Size::ZERO);
    return true;
}

void Control::addTargetWithActionForControlEvents(const Handler& handler, ControlEvent events) {
    if (handler) handlers_.push_back(Entry{events, handler});
}

void Control::sendActionsForControlEvents(ControlEvent events) {
    // Handlers may remove this control or register more handlers.
    retain();
    const std::vector<Entry> entries = handlers_;
    // Sends the bits one by one, lowest first: a mask of 0b101 calls all handlers for bit 0, then
    // all for bit 2. A handler registered for both is called twice.
    for (unsigned bit = 0; bit < 9; ++bit) {
        const auto e = static_cast<ControlEvent>(1u << bit);
        if (!hasEvent(events, e)) continue;
        for (const Entry& entry : entries)
            if (hasEvent(entry.events, e)) entry.handler(this, e);
    }
    release();
}

void Control::setEnabled(bool enabled) {
    enabled_ = enabled;
    needsLayout();
}

void Control::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    needsLayout();
}

void Control::setSelected(bool selected) {
    selected_ = selected;
    needsLayout();
}

// Disabled outranks highlighted, which outranks selected.
ControlState Control::getState() const {
    if (!enabled_) return ControlState::DISABLED;
    if (highlighted_) return ControlState::HIGHLIGHTED;
    if (selected_) return ControlState::SELECTED;
    return ControlState::NORMAL;
}

bool Control::isWorldPointInside(const Vec2& world) const {
    const Vec2 local = convertToNodeSpace(world);
    const Size& s = getContentSize();
    if (!Rect(0, 0, s.width, s.height).containsPoint(local)) return false;
    return ScrollView::isInsideAncestorViews(this, world);
}

bool Control::isTouchInside(Touch* touch) const {
    return touch && isWorldPointInside(touch->getLocation());
}

void Control::onEnter() {
    Layer::onEnter();
    EventListenerTouchOneByOne* listener = touch_.attach(this);
    // Null means a listener is already attached and has its callbacks.
    if (!listener) return;
    listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
}

void Control::onExit() {
    touch_.detach();
    // Its listener is gone, so the touch would never end here: end it now,
    // or the button comes back pressed.
    if (tracking_) onTouchCancelled(nullptr);
    tracking_ = false;
    Layer::onExit();
}

bool Control::onTouchBegan(Touch* touch) {
    // A second finger is refused while the first is still held.
    if (tracking_ || !enabled_ || !isVisible() || !isTouchInside(touch)) return false;
    tracking_ = true;
    inside_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvent::TOUCH_DOWN);
    return true;
}

void Control::onTouchMoved(Touch* touch) {
    // A control disabled during a touch sends no drag events, but onTouchEnded() still finishes
    // the touch.
    if (!tracking_ || !enabled_) return;
    const bool inside = isTouchInside(touch);
    if (inside != inside_) {
        inside_ = inside;
        setHighlighted(inside);
        sendActionsForControlEvents(inside ? ControlEvent::DRAG_ENTER : ControlEvent::DRAG_EXIT);
    }
    // Sent on every move, after any crossing event: moving back in gives DRAG_ENTER and then
    // DRAG_INSIDE.
    sendActionsForControlEvents(inside ? ControlEvent::DRAG_INSIDE : ControlEvent::DRAG_OUTSIDE);
}

void Control::onTouchEnded(Touch* touch) {
    if (!tracking_) return;
    // Cleared before the handlers run, so that if one of them takes the control out of the scene,
    // onExit() does not send a cancel as well.
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(isTouchInside(touch) ? ControlEvent::TOUCH_UP_INSIDE
                                                     : ControlEvent::TOUCH_UP_OUTSIDE);
}

// onExit() passes null, so the touch must not be used here.
void Control::onTouchCancelled(Touch*) {
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TOUCH_CANCEL);
}

}  // namespace engine
