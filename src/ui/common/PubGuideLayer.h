#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Layer.h"

namespace engine {
class ClippingNode;
class Event;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

// The tutorial overlay: dims the screen except a rectangular hole over the
// control to tap, with a pointing hand at the hole. A tap in the hole (its
// border included) removes the overlay and reaches the control beneath in
// the same touch; any other touch ends here.
class PubGuideLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(PubGuideLayer)
    PubGuideLayer() = default;

    bool init() override;

    // Sets the hole (screen points) and shows the hand at its lower-right
    // corner; once, before the overlay is added to a screen.
    void drawRect(const engine::Rect& rect);
    // The animated hand at a point.
    void haldClickTip(const engine::Vec2& point);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    const engine::Rect& getHoleRect() const { return holeRect; }
    engine::ClippingNode* getClipper() const { return clipper; }

    static constexpr int kHandTag = 1;

private:
    engine::Rect holeRect;
    engine::ClippingNode* clipper = nullptr;
    engine::EventListenerTouchOneByOne* touchListener = nullptr;
};
