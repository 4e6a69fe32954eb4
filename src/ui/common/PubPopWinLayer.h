#pragma once

#include <string>

#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "ui/common/PopWinInfo.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class PubPopWinLayerDelegate;

// A modal popup window over a dimmed screen: a message and an OK button,
// with a cancel button beside it unless the type is 1. Nothing below it
// can be touched while it is shown; a button closes it.
class PubPopWinLayer : public engine::LayerColor {
public:
    ENGINE_CREATE_FUNC(PubPopWinLayer)

    bool init() override;
    void onEnter() override;

    virtual std::string getPopWinTag() const { return popWinTag; }
    virtual void setPopWinTag(std::string tag) { popWinTag = std::move(tag); }
    virtual PubPopWinLayerDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(PubPopWinLayerDelegate* listener) { delegate = listener; }

    // Builds the window; once, after create, setDelegate and setPopWinTag.
    void createPopUI(PopWinInfo info);

    void toOK(engine::Ref* sender);
    void toCancel(engine::Ref* sender);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    const PopWinInfo& getWinInfo() const { return winInfo; }

    // Tags to find the parts again: the background and the menu are the
    // window's children, the buttons the menu's.
    static constexpr int kBackgroundTag = 1;
    static constexpr int kMenuTag = 2;
    static constexpr int kOkTag = 1;
    static constexpr int kCancelTag = 2;

protected:
    PubPopWinLayer() = default;

private:
    void close(bool ok);

    std::string popWinTag;
    PubPopWinLayerDelegate* delegate = nullptr;
    PopWinInfo winInfo;
    engine::Size visibleSize;
};
