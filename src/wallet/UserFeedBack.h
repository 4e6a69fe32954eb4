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
class Touch;
}  // namespace engine

// The feedback screen: a text of at least ten characters goes to the
// backend, one at a time; the verdict shows in the message box and the text
// stays for another try.
class UserFeedBack : public engine::LayerColor, public PubHttpRequestUtilDelegate {
public:
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(UserFeedBack)

    bool init() override;
    void onExit() override;

    void dataRequestCompleted(std::string tag, std::string code, std::string errMsg) override;
    using PubHttpRequestUtilDelegate::dataRequestCompleted;

    void toSubmit();
    void toBack();

    engine::TextField* getField() const;
    bool isSending() const { return sending.isBusy(); }
    // The address the notes give, a setting of the build.
    static std::string supportEmail();
    // Characters of a UTF-8 text: one Chinese character counts one.
    static size_t characterCount(const std::string& text);

    static constexpr int kPanelTag = 9;
    static constexpr int kFieldTag = 10;
    static constexpr int kSubmitTag = 11;
    static constexpr int kNotesTag = 12;
    static constexpr size_t kShortest = 10;

protected:
    UserFeedBack();

private:
    void buildScreen();
    void onTouch(engine::Touch* touch);
    void tell(const std::string& message);

    engine::Size visibleSize;
    ListenerSlot<PubHttpRequestUtilDelegate> backend;
    InFlightGuard sending;
};
