#pragma once

#include <vector>

#include "engine/scene/Layer.h"
#include "engine/touch/NodeTouchListener.h"

namespace engine {

class MenuItem;
class Touch;

// Holds menu items and turns taps into their callbacks: a touch that begins
// on an item selects it; the item fires when the touch ends on it. The menu
// swallows the touches it takes. Anchored lower-left at (0, 0), as big as
// the visible area: items are placed in the menu's parent's coordinates.
class Menu : public Layer {
public:
    static Menu* create();
    // Menu::create(a, b, c): any number of items (nulls are skipped).
    template <typename... Items>
    static Menu* create(MenuItem* first, Items*... rest) {
        return createWithItems(std::vector<MenuItem*>{first, rest...});
    }
    static Menu* createWithItems(const std::vector<MenuItem*>& items);

    ~Menu() override;
    bool init() override;
    void addItem(MenuItem* item);
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void onEnter() override;
    void onExit() override;

protected:
    Menu() = default;

private:
    MenuItem* itemAt(const Vec2& world) const;
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled();

    NodeTouchListener touch_;
    MenuItem* selected_ = nullptr;
    bool tracking_ = false;
    bool enabled_ = true;
};

}  // namespace engine
