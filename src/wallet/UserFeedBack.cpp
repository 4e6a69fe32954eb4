/*
 * Takes a written complaint, checks its length in characters and sends it to the backend, then
 * shows the verdict in a message box. A touch on the panel reaches onTouch, which opens the
 * keyboard; the submit button reaches toSubmit, which holds the sending guard from the request
 * until dataRequestCompleted. onExit gives up the listener and the guard when the layer leaves the
 * stage. The field, panel and button are children found by tag, so methods that need the field ask
 * getField and cope with null.
 */
#include "wallet/UserFeedBack.h"

#include "core/AppSoundUtil.h"
#include "engine/base/Director.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Scene.h"
#include "engine/touch/Touch.h"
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
// The answer has to carry this same tag: otherwise dataRequestCompleted ignores it and sending
// stays busy until onExit.
const char* const kTagFeedback = "saveUserFeedBack";
const char* const kCodeSuccess = "success";
const char* const kCodeFail = "fail";

const char* const kTitle = "反馈投诉";
const char* const kPlaceholder = "请详细描述问题（注明机型、留下你的联系方式），感谢您的反馈!";
const char* const kHeading = "说明";
const char* const kNotesFirst =
    "1、请务必留下您的联系方式，否则我们无法联系到您\n2、您也可以将反馈问题发送到客服邮箱（";
const char* const kNotesLast = "）";
const char* const kEmpty = "请反馈内容！";
const char* const kTooShort = "反馈内容不少于10个字！";
const char* const kSent = "提交成功";
const char* const kRefusedDefault = "提交失败";
const char* const kBusy = "服务器繁忙，请稍后再试";
const char* const kSupportEmailSetting = "support_email";
const char* const kSupportEmailDevelopment = "kefu@example.com";

constexpr float kTitleSize = 42, kFieldSize = 36, kHeadingSize = 36, kNotesSize = 30;
constexpr float kFieldLineSpacing = 10, kNotesLineSpacing = 10;
constexpr float kPanelTop = 0.88f, kFieldWidth = 0.9f, kFieldHeight = 0.86f, kHeadingX = 0.12f,
                kNotesWidth = 0.84f;

}  // namespace

UserFeedBack::UserFeedBack() : backend(backendAnswerListener(this)) {}

engine::Scene* UserFeedBack::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (auto* layer = UserFeedBack::create()) scene->addChild(layer, 0);
    return scene;
}

// The second argument is the fallback, used when the setting is absent.
std::string UserFeedBack::supportEmail() {
    return engine::Settings::getInstance()->getString(kSupportEmailSetting, kSupportEmailDevelopment);
}

// In UTF-8 each character has one byte that is not of the form 10xxxxxx, so counting those bytes
// counts characters. "ab中" is five bytes, 61 62 E4 B8 AD; the last two are continuation bytes,
// which gives 3. Plain size() would let four Chinese characters, 12 bytes, pass the minimum of
// ten.
size_t UserFeedBack::characterCount(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;  // continuation bytes belong to the one before
    return n;
}

bool UserFeedBack::init() {
    if (!engine::LayerColor::initWithColor(WalletUi::kScreenColour)) return false;
    // Read before buildScreen, which works out its whole layout from it.
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    WalletUi::claimAllTouches(this, false, [this](engine::Touch* touch) { onTouch(touch); });
    buildScreen();
    return true;
}

void UserFeedBack::buildScreen() {
    const float W = visibleSize.width, H = visibleSize.height;
    using WalletUi::TextStyle;
    if (auto* title = WalletUi::label(kTitle, TextStyle{kTitleSize, WalletUi::kBrown, true})) {
        title->setPosition(0.5f * W, H - 2 * title->getContentSize().height);
        addChild(title, 0);
    }
    // kPanelTop marks the panel's upper edge, so its middle lies half a height lower: with H 1280
    // and a panel 400 high, 1126.4 - 200 = 926.4. The field shares that middle.
    engine::Vec2 panelAt(0.5f * W, kPanelTop * H);
    engine::Size p;
    if (auto* panel = engine::Sprite::create("feedback_context_bg.png")) {
        p = panel->getContentSize();
        panelAt.y = kPanelTop * H - 0.5f * p.height;
        panel->setPosition(panelAt);
        addChild(panel, 0, kPanelTag);
    }
    // The field is sized from the panel and stays inside it: a panel of 600 by 400 gives a field
    // of 540 by 344.
    if (auto* field = engine::TextField::create(kPlaceholder,
                                                engine::Size(kFieldWidth * p.width, kFieldHeight * p.height),
                                                engine::TextHAlignment::LEFT, GAME_FONT_FILE, kFieldSize)) {
        field->setVerticalAlignment(engine::TextVAlignment::TOP);
        field->setTextColor(engine::Color4B(WalletUi::kBrown, 255));
        field->setPlaceHolderColor(engine::Color4B(WalletUi::kBrown, 255));
        field->setLineSpacing(kFieldLineSpacing);
        field->setCursorEnabled(true);
        field->setPosition(panelAt);
        addChild(field, 2, kFieldTag);
    }
    // Starts at the panel's lower edge and works down. With the panel above, the edge is at 726.4;
    // a button 80 high goes to 646.4, and a heading 40 high to 646.4 - 80 - 40 = 526.4.
    float submitY = panelAt.y - 0.5f * p.height, submitH = 0;
    if (auto* submit = WalletUi::touchDownButton("public_submit_btn.png", "public_submit_on_btn.png",
                                                 [this] { toSubmit(); })) {
        submitH = submit->getContentSize().height;
        submitY -= submitH;
        submit->setPosition(0.5f * W, submitY);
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
    if (auto* notes = WalletUi::label(kNotesFirst + supportEmail() + kNotesLast, notesStyle)) {
        notes->setPosition(0.5f * W, headingY - notes->getContentSize().height);
        addChild(notes, 0, kNotesTag);
    }
    WalletUi::addBackButton(this, [this] { toBack(); });
}

engine::TextField* UserFeedBack::getField() const {
    return dynamic_cast<engine::TextField*>(getChildByTag(kFieldTag));
}

// The whole panel opens the keyboard, including the margin around the smaller field; the field's
// own box serves only when there is no panel. Bounding boxes are in the parent's coordinates, so
// the touch is converted to this layer's space before the test.
void UserFeedBack::onTouch(engine::Touch* touch) {
    engine::TextField* field = getField();
    if (!field) return;
    const engine::Node* target = getChildByTag(kPanelTag);
    if (!target) target = field;
    if (target->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation())))
        field->attachWithIME();
}

void UserFeedBack::tell(const std::string& message) {
    PubMessageBoxUtil::getInstance()->createMessageBox(this, "", message);
}

// The checks come before the guard is taken, so a rejected text leaves the screen ready for
// another tap. The text is kept in both cases for the player to go on writing.
void UserFeedBack::toSubmit() {
    // A text already on its way: this tap would only file it twice.
    if (sending.isBusy()) return;
    AppSoundUtil::playSound(kClickSound);
    engine::TextField* field = getField();
    if (!field) return;
    const std::string text = field->getString();
    const size_t length = characterCount(text);
    if (length == 0) {
        tell(kEmpty);
        return;
    }
    // Nine characters are refused, ten go through. Zero was answered above with its own message.
    if (length < kShortest) {
        tell(kTooShort);
        return;
    }
    field->detachWithIME();
    // Guard and listener are in place before the request leaves, so its answer has somewhere to go
    // and a repeated tap is ignored.
    sending.begin();
    backend.claim();
    PubHttpRequestUtil::getInstance()->saveUserFeedBack("", text);
}

void UserFeedBack::dataRequestCompleted(std::string tag, std::string code, std::string errMsg) {
    if (tag != kTagFeedback) return;
    // Released ahead of the branches, so whatever the code says, the next text can be sent.
    sending.finish();
    if (code == kCodeSuccess)
        tell(kSent);
    else if (code == kCodeFail)
        tell(errMsg.empty() ? std::string(kRefusedDefault) : errMsg);
    else
        tell(kBusy);
}

void UserFeedBack::toBack() {
    // Detaches the keyboard while the field is still on the running screen.
    if (engine::TextField* field = getField()) field->detachWithIME();
    engine::Director::getInstance()->popScene();
}

void UserFeedBack::onExit() {
    engine::LayerColor::onExit();
    backend.release();
    // An answer no longer reaches this layer after the release, so the guard is cleared here
    // instead of in dataRequestCompleted.
    sending.finish();
}
