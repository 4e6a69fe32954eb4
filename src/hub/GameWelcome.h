#pragma once

#include "engine/base/Size.h"
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

// The first screen: makes the process ready to play (content database,
// player state, sounds) behind the start picture, then the consent step.
class GameWelcome : public engine::Layer {
public:
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(GameWelcome)

    bool init() override;

    static constexpr int kBackgroundTag = 1;
    static constexpr int kLogoTag = 2;

protected:
    GameWelcome() = default;

private:
    void addStartPicture();
    // Asks for consent to the user agreement and privacy policy, or goes on
    // when it was given before; comes with the consent popup.
    void consentStep();

    engine::Size visibleSize;
};
