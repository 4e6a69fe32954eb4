#pragma once

#include <string>

#include "core/InFlightGuard.h"
#include "core/ListenerSlot.h"
#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "net/PubHttpRequestUtilDelegate.h"

namespace engine {
class Scene;
class TextField;
}  // namespace engine

// The screen on which a new player enters the code of the friend who invited
// them; an accepted code pays 2000 coins at once. One code is on its way at
// a time: the verdict, whatever it says, lets the next one go.
class InputInvitation : public engine::LayerColor, public PubHttpRequestUtilDelegate {
public:
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(InputInvitation)

    bool init() override;
    void onExit() override;

    void dataRequestCompleted(std::string tag, std::string code, std::string errMsg) override;
    using PubHttpRequestUtilDelegate::dataRequestCompleted;

    void toSubmit();
    void toGoBack();

    engine::TextField* getField() const;
    bool isSubmitting() const { return submission.isBusy(); }

    static constexpr int kFieldTag = 9;
    static constexpr int kFieldBackgroundTag = 10;
    static constexpr int kSubmitTag = 11;
    static constexpr int kInvitationReward = 2000;

protected:
    InputInvitation();

private:
    void buildScreen();
    void tell(const std::string& message);

    engine::Size visibleSize;
    ListenerSlot<PubHttpRequestUtilDelegate> backend;
    InFlightGuard submission;
};
