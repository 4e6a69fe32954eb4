/*
 * Builds a button from one background sprite per control state and a single shared title label.
 * The setters record sprites, texts, colours and size and then call needsLayout, which sizes the
 * button, shows the background for the current state and writes that state's title and colour into
 * the label. A state without an entry of its own falls back to the NORMAL one. The laying_ flag
 * keeps needsLayout from running inside itself.
 */
#include "engine/ui/ControlButton.h"

#include "NewInit.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine {

ControlButton* ControlButton::create() {
    return ENGINE_NEW_INIT(ControlButton);
}

ControlButton* ControlButton::create(Scale9Sprite* background) {
    return create(nullptr, background);
}

ControlButton* ControlButton::create(Label* title, Scale9Sprite* background) {
    auto* button = new (std::nothrow) ControlButton();
    if (button && button->initWithLabelAndBackground(title, background)) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontFile, float fontSize) {
    return create(Label::createWithTTF(title, fontFile, fontSize), nullptr);
}

bool ControlButton::init() {
    return initWithLabelAndBackground(nullptr, nullptr);
}

bool ControlButton::initWithLabelAndBackground(Label* title, Scale9Sprite* background) {
    if (!Control::init()) return false;
    // Holding laying_ turns the layout calls made by the two setters into no-ops, so the parts are
    // laid out once, by the explicit call below.
    laying_ = true;
    if (background) setBackgroundSpriteForState(background, ControlState::NORMAL);
    if (title) setTitleLabel(title);
    laying_ = false;
    needsLayout();
    return true;
}

void ControlButton::setBackgroundSpriteForState(Scale9Sprite* sprite, ControlState state) {
    auto it = backgrounds_.find(state);
    if (it != backgrounds_.end()) {
        // Setting the same sprite again must stop here, or the removal below would take the sprite
        // being set out of the tree.
        if (it->second == sprite) return;
        removeChild(it->second, true);
        backgrounds_.erase(it);
    }
    if (sprite) {
        // A sprite that already has a parent is detached before this button adopts it.
        if (sprite->getParent()) sprite->removeFromParentAndCleanup(false);
        backgrounds_[state] = sprite;
        // Backgrounds go in at -1 and the title at 1, so the title stays in front.
        addChild(sprite, -1);
    }
    needsLayout();
}

Scale9Sprite* ControlButton::getBackgroundSpriteForState(ControlState state) const {
    auto it = backgrounds_.find(state);
    return it == backgrounds_.end() ? nullptr : it->second;
}

Scale9Sprite* ControlButton::getBackgroundSprite() const {
    Scale9Sprite* shown = getBackgroundSpriteForState(getState());
    return shown ? shown : getBackgroundSpriteForState(ControlState::NORMAL);
}

void ControlButton::setPreferredSize(const Size& size) {
    preferred_ = size;
    preferredSet_ = true;
    needsLayout();
}

void ControlButton::setTitleLabel(Label* label) {
    if (label == title_) return;
    if (title_) removeChild(title_, true);
    title_ = label;
    if (title_) addChild(title_, 1);
    needsLayout();
}

void ControlButton::setTitleForState(const std::string& title, ControlState state) {
    titles_[state] = title;
    needsLayout();
}

std::string ControlButton::getTitleForState(ControlState state) const {
    auto it = titles_.find(state);
    if (it != titles_.end()) return it->second;
    it = titles_.find(ControlState::NORMAL);
    if (it != titles_.end()) return it->second;
    return title_ ? title_->getString() : std::string();
}

void ControlButton::setTitleColorForState(const Color3B& color, ControlState state) {
    titleColors_[state] = color;
    needsLayout();
}

void ControlButton::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    // The zoom writes absolute scales, so a scale the caller gave the button is replaced by 1.1 or
    // 1.0.
    if (zoomOnTouchDown_) setScale(highlighted ? 1.1f : 1.0f);
}

void ControlButton::needsLayout() {
    if (laying_) return;
    laying_ = true;
    Size size = preferred_;
    // Without a preferred size the NORMAL background's original size decides, then the title's
    // size; with neither, preferred_ is used as it stands.
    if (!preferredSet_) {
        if (Scale9Sprite* normal = getBackgroundSpriteForState(ControlState::NORMAL))
            size = normal->getOriginalSize();
        else if (title_)
            size = title_->getContentSize();
    }
    setContentSize(size);
    Scale9Sprite* shown = getBackgroundSprite();
    // Hidden backgrounds are sized and centred too, so switching state only has to change
    // visibility.
    for (auto& b : backgrounds_) {
        b.second->setPreferredSize(size);
        b.second->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        b.second->setPosition(size.width / 2, size.height / 2);
        b.second->setVisible(b.second == shown);
    }
    if (title_) {
        const ControlState state = getState();
        // The label's own text is left alone unless a title was set for this state or for NORMAL.
        if (titles_.count(state) || titles_.count(ControlState::NORMAL))
            title_->setString(getTitleForState(state));
        auto color = titleColors_.find(state);
        if (color == titleColors_.end()) color = titleColors_.find(ControlState::NORMAL);
        if (color != titleColors_.end()) title_->setColor(color->second);
        title_->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        title_->setPosition(size.width / 2, size.height / 2);
    }
    laying_ = false;
}

}  // namespace engine
