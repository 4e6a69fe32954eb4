/*
 * Builds the code-entry layer and carries a code from the text field to the backend and the
 * verdict back to a message box. toSubmit checks the field, marks submission busy, claims the
 * listener and sends; dataRequestCompleted clears the mark and, on success, credits the coins.
 * onExit lets go of both the listener and the mark when the layer leaves the stage. The child tags
 * tie the parts together: buildScreen stores the nodes under them and getField looks the field up
 * again at each use.
 */
#include "wallet/InputInvitation.h"

#include "core/AppCommentUtil.h"
#include "core/AppSoundUtil.h"
#include "core/PubUserDefaultUtil.h"
#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextField.h"
#include "net/PubHttpRequestUtil.h"
#include "ui/common/GameFont.h"
#include "ui/common/PubMessageBoxUtil.h"
#include "ui/common/ServiceListeners.h"
#include "wallet/WalletUi.h"

namespace {

constexpr int kClickSound = 5;
// Has to match the tag the answer arrives with: dataRequestCompleted drops an answer under another
// tag, and submission would then stay busy until onExit.
const char* const kTagSaveInvitation = "saveInvitation";
const char* const kCodeSuccess = "success";
const char* const kCodeFail = "fail";

const char* const kTitle = "填写邀请码";
const char* const kPlaceholder = "输入邀请码（向您的邀请人索要）";
const char* const kHeading = "说明";
const char* const kNotes = "1、邀请人可以在提现页面查看邀请码\n2、邀请成功可获得2000金币";
const char* const kEmptyCode = "请输入邀请码！";
const char* const kInvalidCode = "请输入有效的邀请码！";
const char* const kAccepted = "提交邀请码成功，获得2000金币";
const char* const kRefusedDefault = "提交失败";
const char* const kBusy = "服务器繁忙，请稍后再试";

// Layout: fractions of the visible size and of the elements' own sizes.
constexpr float kFieldY = 0.82f;      // of H
constexpr float kHeadingX = 0.12f;    // of W
constexpr float kNotesWidth = 0.84f;  // of W
constexpr float kTitleSize = 42, kFieldTextSize = 36, kHeadingSize = 36, kNotesSize = 30;
constexpr float kNotesLineSpacing = 10;

}  // namespace

InputInvitation::InputInvitation() : backend(backendAnswerListener(this)) {}

engine::Scene* InputInvitation::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // If create gives null, the scene is still returned, only without this layer.
    if (auto* layer = InputInvitation::create()) scene->addChild(layer);
    return scene;
}

bool InputInvitation::init() {
    if (!engine::LayerColor::initWithColor(WalletUi::kScreenColour)) return false;
    // buildScreen places everything by visibleSize, so it has to be read first.
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    buildScreen();
    WalletUi::openKeyboardOnTouch(this, kFieldTag, kFieldBackgroundTag);
    return true;
}

void InputInvitation::buildScreen() {
    const float W = visibleSize.width, H = visibleSize.height;
    using WalletUi::TextStyle;

    if (auto* title = WalletUi::label(kTitle, TextStyle{kTitleSize, WalletUi::kBrown, true})) {
        title->setPosition(W / 2, H - 2 * title->getContentSize().height);
        addChild(title, 0);
    }

    engine::Vec2 fieldAt(W / 2, kFieldY * H);
    engine::Size bg;
    if (auto* background = engine::Sprite::create("cash_invitation_bg.png")) {
        background->setPosition(fieldAt);
        addChild(background, 0, kFieldBackgroundTag);
        bg = background->getContentSize();
    }
    if (auto* field = engine::TextField::create(kPlaceholder, GAME_FONT_FILE, kFieldTextSize)) {
        field->setTextColor(engine::Color4B(WalletUi::kBrown, 255));
        field->setPlaceHolderColor(engine::Color4B(WalletUi::kBrown, 255));
        field->setCursorEnabled(true);
        field->setPosition(fieldAt);
        addChild(field, 2, kFieldTag);
    }

    // From here down each position hangs on the one above. With H 1280, a background 100 high and
    // a button 80 high: the field sits at 1049.6, the background's lower edge at 999.6, the button
    // at 919.6. A heading 40 high then goes to 919.6 - 80 - 40 = 799.6. A part that could not be
    // made adds no height of its own.
    float submitY = fieldAt.y - bg.height / 2, submitH = 0;
    if (auto* submit = WalletUi::touchDownButton("public_submit_btn.png", "public_submit_on_btn.png",
                                                 [this] { toSubmit(); })) {
        submitH = submit->getContentSize().height;
        submitY -= submitH;
        submit->setPosition(W / 2, submitY);
        addChild(submit, 0, kSubmitTag);
    }

    float headingY = submitY - submitH;
    if (auto* heading = WalletUi::label(kHeading, TextStyle{kHeadingSize, WalletUi::kBrown, true})) {
        headingY -= heading->getContentSize().height;
        heading->setPosition(kHeadingX * W, headingY);
        addChild(heading, 0);
    }
    TextStyle notesStyle{kNotesSize,        WalletUi::kBrown, false, engine::TextHAlignment::LEFT,
                         kNotesLineSpacing, kNotesWidth * W};
    if (auto* notes = WalletUi::label(kNotes, notesStyle)) {
        notes->setPosition(W / 2, headingY - notes->getContentSize().height);
        addChild(notes, 0);
    }

    WalletUi::addBackButton(this, [this] { toGoBack(); });
}

engine::TextField* InputInvitation::getField() const {
    return dynamic_cast<engine::TextField*>(getChildByTag(kFieldTag));
}

void InputInvitation::tell(const std::string& message) {
    PubMessageBoxUtil::getInstance()->createMessageBox(this, "", message);
}

// The guard is taken only after the checks, so an empty or non-numeric code leaves submission free
// and the player can try again at once.
void InputInvitation::toSubmit() {
    // A code already on its way: this tap would only send it twice.
    if (submission.isBusy()) return;
    AppSoundUtil::playSound(kClickSound);
    engine::TextField* field = getField();
    if (!field) return;
    const std::string code = field->getString();
    if (code.empty()) {
        tell(kEmptyCode);
        return;
    }
    if (!AppCommentUtil::isNumber(code)) {
        tell(kInvalidCode);
        // The rejected text is wiped, so the next try starts from an empty field.
        field->setString("");
        return;
    }
    field->detachWithIME();
    // Busy mark and listener are both set before the request goes out, so the answer finds a
    // listener and a second tap finds the guard taken.
    submission.begin();
    backend.claim();
    PubHttpRequestUtil::getInstance()->saveInvitation(code);
}

void InputInvitation::dataRequestCompleted(std::string tag, std::string code, std::string errMsg) {
    if (tag != kTagSaveInvitation) return;
    // Freed before the code is looked at, so a refusal or an unknown code also lets the player
    // submit again.
    submission.finish();
    if (code == kCodeSuccess) {
        tell(kAccepted);
        // Raises the coin count kept on the device; the refused and busy branches leave it alone.
        PubUserDefaultUtil::addUserGoldCoin(kInvitationReward);
    } else if (code == kCodeFail) {
        tell(errMsg.empty() ? std::string(kRefusedDefault) : errMsg);
    } else {
        tell(kBusy);
    }
}

void InputInvitation::toGoBack() {
    // The field is detached from the keyboard while this screen still exists; popScene comes
    // after.
    if (engine::TextField* field = getField()) field->detachWithIME();
    engine::Director::getInstance()->popScene();
}

void InputInvitation::onExit() {
    engine::LayerColor::onExit();
    // Gone before the verdict: it is dropped and pays nothing here.
    backend.release();
    submission.finish();
}
