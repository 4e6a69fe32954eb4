/*
 * Draws one character box and keeps its look in step with its state. The look has two parts, a
 * background named by skin and a label made on the first setWordText, and setIsSucess and
 * setCheckedBox repaint them. The engine's enabled flag doubles as the lock: once a hint has
 * disabled a box, those two methods leave it alone.
 */
#include "modes/common/CaiBoxControlButton.h"

#include <new>

#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"
#include "ui/common/GameFont.h"

namespace {

constexpr float kFontSize = 50;
const engine::Color4B kDark(54, 54, 54, 255);
const engine::Color4B kRed(228, 38, 0, 255);
const engine::Color4B kWhite(255, 255, 255, 255);

}  // namespace

CaiBoxControlButton* CaiBoxControlButton::create(const std::string& rightWord, JieLongWordBoxPos pos) {
    auto* box = new (std::nothrow) CaiBoxControlButton();
    if (box && box->initWithBoxInfo(rightWord, pos)) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

bool CaiBoxControlButton::initWithBoxInfo(const std::string& rightWord, JieLongWordBoxPos pos) {
    if (!engine::ControlButton::init()) return false;
    setwordTextRight(rightWord);
    setSkin(kSkinWhite);
    // The size is set before the text because setWordText places the label from the content size:
    // with 100 by 100 it sits at (50, 52).
    setPreferredSize(engine::Size(static_cast<float>(pos.width), static_cast<float>(pos.height)));
    setPosition(static_cast<float>(pos.posX), static_cast<float>(pos.posY));
    setWordText("", 1, false);
    return true;
}

void CaiBoxControlButton::setSkin(const char* image) {
    skin = image;
    if (auto* sprite = engine::Scale9Sprite::create(image))
        setBackgroundSpriteForState(sprite, engine::ControlState::NORMAL);
}

engine::Label* CaiBoxControlButton::label() const {
    return dynamic_cast<engine::Label*>(getChildByTag(kLabelTag));
}

void CaiBoxControlButton::setTextColour(const engine::Color4B& colour) {
    if (engine::Label* shown = label()) shown->setTextColor(colour);
}

void CaiBoxControlButton::setWordText(const std::string& text, int colourMode, bool yellow) {
    // The label is made once, then found by its tag and reused. The colour is set on either path,
    // so the red of an earlier wrong answer does not stick to new text.
    if (engine::Label* shown = label()) {
        shown->setString(text);
    } else if (auto* made = engine::Label::createWithTTF(text, GAME_FONT_FILE, kFontSize, engine::Size::ZERO,
                                                         engine::TextHAlignment::CENTER,
                                                         engine::TextVAlignment::CENTER)) {
        made->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.52f);
        addChild(made, 1, kLabelTag);
    }
    setTextColour(colourMode == 2 ? kRed : kDark);
    if (yellow) setSkin(kSkinYellow);
}

std::string CaiBoxControlButton::getWordText() const {
    engine::Label* shown = label();
    return shown ? shown->getString() : std::string();
}

void CaiBoxControlButton::setIsSucess(bool success) {
    if (!isEnabled()) return;
    if (success) {
        setSkin(kSkinRed);
        setEnabled(false);
        setTextColour(kWhite);
    } else {
        setTextColour(kRed);
    }
}

void CaiBoxControlButton::setCheckedBox(bool checked) {
    if (!isEnabled()) return;
    // The box the cursor leaves goes back to white if empty and to yellow if filled. The dark text
    // below also wipes the red of a wrong answer.
    if (checked)
        setSkin(kSkinChecked);
    else
        setSkin(getWordText().empty() ? kSkinWhite : kSkinYellow);
    setTextColour(kDark);
}
