#pragma once

#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

// The rate-us popup in its "comment" or "enjoy" picture: OK opens the app's
// page in the app store, the other button only closes it. The screen beneath
// cannot be touched while it is shown.
class PubCommentLayer : public engine::LayerColor {
public:
    ENGINE_CREATE_FUNC(PubCommentLayer)

    bool init() override;
    void onEnter() override;

    virtual bool getIsEnjoy() const { return isEnjoy; }
    virtual void setIsEnjoy(bool enjoy) { isEnjoy = enjoy; }

    // Builds the popup; once, after create and setIsEnjoy.
    void createCommentUI();

    void toOK(engine::Ref* sender);
    void toCancel(engine::Ref* sender);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    // Tags to find the parts again: the background and the menu are the
    // popup's children, the buttons the menu's.
    static constexpr int kBackgroundTag = 1;
    static constexpr int kMenuTag = 2;
    static constexpr int kOkTag = 1;
    static constexpr int kCancelTag = 2;

protected:
    PubCommentLayer() = default;

private:
    engine::Size visibleSize;
    bool isEnjoy = false;
};
