#include "modes/CYJLBoxControlButton.h"

#include <new>

#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "ui/common/GameFont.h"

namespace {

constexpr float kFontSize = 50;
const engine::Color4B kDark(54, 54, 54, 255);
const engine::Color4B kWhite(255, 255, 255, 255);

}  // namespace

CYJLBoxControlButton* CYJLBoxControlButton::create(JieLongWordBoxInfo info, JieLongWordBoxPos pos) {
    auto* button = new (std::nothrow) CYJLBoxControlButton();
    if (button && button->initWithBoxInfo(std::move(info), pos)) {
        button->autorelease();
        return button;
    }
    // Reached by a failed allocation too, where deleting null does nothing.
    delete button;
    return nullptr;
}

bool CYJLBoxControlButton::initWithBoxInfo(JieLongWordBoxInfo info, JieLongWordBoxPos pos) {
    if (!engine::ControlButton::init()) return false;
    setWordBoxInfo(info);
    setButtonStatus(kStatusPlain);
    setSkin(info.boxType == JieLongWordBoxInfo::kGiven ? kSkinYellow : kSkinWhite);
    setPreferredSize(engine::Size(static_cast<float>(pos.width), static_cast<float>(pos.height)));
    setPosition(static_cast<float>(pos.posX), static_cast<float>(pos.posY));
    setEnabled(info.boxType != JieLongWordBoxInfo::kGiven);
    setWordText(info.boxType == JieLongWordBoxInfo::kToFill ? "" : info.wordText, 1, false);
    return true;
}

void CYJLBoxControlButton::setSkin(const char* image) {
    skin = image;
    if (auto* sprite = engine::Scale9Sprite::create(image))
        setBackgroundSpriteForState(sprite, engine::ControlState::NORMAL);
}

engine::Label* CYJLBoxControlButton::label() const {
    return dynamic_cast<engine::Label*>(getChildByTag(kLabelTag));
}

void CYJLBoxControlButton::setWordText(const std::string& text, int colourMode, bool filledSkin) {
    // Mode 2 gives white text, any other value dark.
    const engine::Color4B& colour = colourMode == 2 ? kWhite : kDark;
    if (engine::Label* shown = label()) {
        shown->setString(text);
        shown->setTextColor(colour);
    } else if (auto* made = engine::Label::createWithTTF(text, GAME_FONT_FILE, kFontSize, engine::Size::ZERO,
                                                         engine::TextHAlignment::CENTER,
                                                         engine::TextVAlignment::CENTER)) {
        made->setTextColor(colour);
        made->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.52f);
        addChild(made, 1, kLabelTag);
    }
    if (filledSkin) setSkin(kSkinFilled);
}

std::string CYJLBoxControlButton::getWordText() const {
    engine::Label* shown = label();
    return shown ? shown->getString() : std::string();
}

// A solved box is locked, while a wrong one is not disabled here, so the player can still change
// it.
void CYJLBoxControlButton::setIsSucess(bool solved) {
    if (solved) {
        setSkin(kSkinSolved);
        setButtonStatus(kStatusSolved);
        setEnabled(false);
        if (engine::Label* shown = label()) shown->setTextColor(kWhite);
    } else {
        setSkin(kSkinError);
        setButtonStatus(kStatusWrong);
        if (engine::Label* shown = label()) shown->setTextColor(kDark);
    }
}

// Checking changes only the skin. The status stays, so unchecking a filled box can choose between
// the error and the filled skin.
void CYJLBoxControlButton::setCheckedBox(bool on) {
    if (on) {
        setSkin(kSkinChecked);
        return;
    }
    if (getWordText().empty()) {
        setSkin(kSkinWhite);
        // An emptied box also loses its wrong mark, so a new word starts out plain.
        setButtonStatus(kStatusPlain);
    } else {
        setSkin(buttonStatus == kStatusWrong ? kSkinError : kSkinFilled);
    }
}
