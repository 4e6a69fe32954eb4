/*
 * A menu item whose look and touch area come from one label. Whenever the label or its text
 * changes through this class, fit pins the label to the lower left corner and copies its size to
 * the item.
 */
#include "engine/ui/MenuItemLabel.h"

#include "engine/ui/Label.h"

namespace engine {

MenuItemLabel* MenuItemLabel::create(Label* label, const Callback& callback) {
    auto* item = new (std::nothrow) MenuItemLabel();
    if (item && item->initWithLabel(label, callback)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemLabel::initWithLabel(Label* label, const Callback& callback) {
    setCallback(callback);
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Label* label) {
    if (label == label_) return;
    if (label_) removeChild(label_, true);
    label_ = label;
    if (label_) addChild(label_);
    fit();
}

void MenuItemLabel::setString(const std::string& text) {
    if (!label_) return;
    label_->setString(text);
    // New text changes the label's size, so the touch area has to be taken again.
    fit();
}

std::string MenuItemLabel::getString() const {
    return label_ ? label_->getString() : std::string();
}

void MenuItemLabel::fit() {
    if (!label_) {
        setContentSize(Size::ZERO);
        return;
    }
    label_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    label_->setPosition(0, 0);
    setContentSize(label_->getContentSize());
}

}  // namespace engine
