#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/touch/NodeTouchListener.h"

namespace engine {

class Touch;

// Touch phases a control reports; handlers register for a mask of them.
enum class ControlEvent : unsigned {
    TOUCH_DOWN = 1u << 0,
    DRAG_INSIDE = 1u << 1,
    DRAG_OUTSIDE = 1u << 2,
    DRAG_ENTER = 1u << 3,
    DRAG_EXIT = 1u << 4,
    TOUCH_UP_INSIDE = 1u << 5,
    TOUCH_UP_OUTSIDE = 1u << 6,
    TOUCH_CANCEL = 1u << 7,
    VALUE_CHANGED = 1u << 8,
};

inline constexpr ControlEvent operator|(ControlEvent a, ControlEvent b) {
    return static_cast<ControlEvent>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline constexpr bool hasEvent(ControlEvent mask, ControlEvent e) {
    return (static_cast<unsigned>(mask) & static_cast<unsigned>(e)) != 0;
}

enum class ControlState { NORMAL, HIGHLIGHTED, DISABLED, SELECTED };

// Base of controls: enabled, highlighted and selected states and touch
// handling that reports ControlEvents. A hidden or disabled control takes no
// touches; one inside a scroll view only where the view shows it. Anchored
// at its centre. Touches it takes are swallowed. Leaving the running scene
// (covered, replaced or removed) during a touch cancels it: the highlight
// goes and handlers of TOUCH_CANCEL are told.
class Control : public Layer {
public:
    using Handler = std::function<void(Ref* sender, ControlEvent event)>;

    ~Control() override;
    bool init() override;

    void addTargetWithActionForControlEvents(const Handler& handler, ControlEvent events);
    void addHandler(ControlEvent events, const Handler& handler) {
        addTargetWithActionForControlEvents(handler, events);
    }
    void removeAllHandlers() { handlers_.clear(); }
    void sendActionsForControlEvents(ControlEvent events);

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    virtual void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    ControlState getState() const;

    // The touch is on the visible part of the control.
    virtual bool isTouchInside(Touch* touch) const;
    bool isWorldPointInside(const Vec2& world) const;

    void onEnter() override;
    void onExit() override;

protected:
    Control();
    virtual void needsLayout() {}
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    // Touch is null when the control leaves the scene during a touch.
    virtual void onTouchCancelled(Touch* touch);

private:
    struct Entry {
        ControlEvent events;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    NodeTouchListener touch_;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool selected_ = false;
    bool tracking_ = false;
    bool inside_ = false;
};

}  // namespace engine
