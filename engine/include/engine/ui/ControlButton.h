#pragma once

#include <map>
#include <string>

#include "engine/base/Color.h"
#include "engine/ui/Control.h"

namespace engine {

class Label;
class Scale9Sprite;

// A button with a nine-slice background per state (normal, highlighted,
// disabled; a state without its own shows the normal one) and an optional
// title label at its centre. Its size is the preferred size when one was
// set, otherwise the normal background's image size. The game registers its
// handlers for ControlEvent::TOUCH_DOWN: buttons act when a finger lands.
class ControlButton : public Control {
public:
    static ControlButton* create();
    static ControlButton* create(Scale9Sprite* background);
    static ControlButton* create(Label* title, Scale9Sprite* background);
    static ControlButton* create(const std::string& title, const std::string& fontFile, float fontSize);

    bool init() override;
    bool initWithLabelAndBackground(Label* title, Scale9Sprite* background);

    // Replaces the state's background (null removes it).
    void setBackgroundSpriteForState(Scale9Sprite* sprite, ControlState state);
    Scale9Sprite* getBackgroundSpriteForState(ControlState state) const;
    // The background now shown.
    Scale9Sprite* getBackgroundSprite() const;

    void setPreferredSize(const Size& size);
    Size getPreferredSize() const { return getContentSize(); }

    void setTitleLabel(Label* label);
    Label* getTitleLabel() const { return title_; }
    void setTitleForState(const std::string& title, ControlState state);
    std::string getTitleForState(ControlState state) const;
    void setTitleColorForState(const Color3B& color, ControlState state);

    // Scale up a little while pressed (off by default).
    void setZoomOnTouchDown(bool zoom) { zoomOnTouchDown_ = zoom; }
    bool getZoomOnTouchDown() const { return zoomOnTouchDown_; }

    void setHighlighted(bool highlighted) override;

protected:
    ControlButton() = default;
    void needsLayout() override;

private:
    std::map<ControlState, Scale9Sprite*> backgrounds_;  // children
    std::map<ControlState, std::string> titles_;
    std::map<ControlState, Color3B> titleColors_;
    Label* title_ = nullptr;
    Size preferred_;
    bool preferredSet_ = false;
    bool zoomOnTouchDown_ = false;
    bool laying_ = false;
};

}  // namespace engine
