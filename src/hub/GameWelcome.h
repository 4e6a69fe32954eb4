#pragma once

#include "engine/base/Size.h"
#include "engine/scene/Layer.h"
#include "hub/QozAgreementLayerDelegate.h"

namespace engine {
class Scene;
}

// The first screen: makes the process ready to play (content database,
// player state, sounds) behind the start picture, then the consent step.
// Going on asks for the base data, has a video preloaded a second later and
// opens the hub three seconds later; nothing waits for an answer.
class GameWelcome : public engine::Layer, public QozAgreementLayerDelegate {
public:
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(GameWelcome)

    bool init() override;

    void QozAgreementLayerOK() override;

    // The timers of going on.
    void initVideoRewardTimer(float dt);
    void toMainTimer(float dt);

    static constexpr int kBackgroundTag = 1;
    static constexpr int kLogoTag = 2;
    static constexpr int kAgreementTag = 3;
    static constexpr int kAgreementZOrder = 4;
    static constexpr float kVideoDelay = 1.0f;
    static constexpr float kMainDelay = 3.0f;

protected:
    GameWelcome() = default;

private:
    void addStartPicture();
    // Asks for consent to the user agreement and privacy policy, or goes on
    // when it was given before.
    void consentStep();
    void goOn();

    engine::Size visibleSize;
};
