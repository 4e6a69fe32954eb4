#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace engine {

// One tappable entry of a Menu. It fires when a touch that began on it ends
// on it. Hidden or disabled items take no touches.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(const Callback& callback = nullptr);
    bool init() override { return true; }

    void setCallback(const Callback& callback) { callback_ = callback; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }

    // While a touch is on it.
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    // Runs the callback.
    virtual void activate();

    // The content rectangle in world space contains the point.
    bool containsWorldPoint(const Vec2& world) const;

protected:
    MenuItem();

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace engine
