/*
 * Shows editable text in a single Label, with a placeholder while there is nothing to show.
 * Committed text, the composition still being typed and the placeholder are kept apart, and
 * refresh builds the label's string from them. Keyboard input arrives through TextInput, which
 * serves the one field attached to it, so attached_ has to match TextInput's view of this field.
 */
#include "engine/ui/TextField.h"

#include <algorithm>

#include "engine/ui/Label.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/TextLayout.h"

namespace engine {

TextField::TextField() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

TextField::~TextField() {
    // TextInput keeps a plain pointer, which must not outlive the field.
    if (attached_) TextInput::detach(this);
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontFile, float fontSize) {
    // Zero dimensions make a single-line field, where insertText stops at a line break.
    return create(placeholder, Size::ZERO, TextHAlignment::CENTER, fontFile, fontSize);
}

TextField* TextField::create(const std::string& placeholder, const Size& dimensions, TextHAlignment alignment,
                             const std::string& fontFile, float fontSize) {
    auto* field = new (std::nothrow) TextField();
    if (field && field->initWithPlaceHolder(placeholder, dimensions, alignment, fontFile, fontSize)) {
        field->autorelease();
        return field;
    }
    delete field;
    return nullptr;
}

bool TextField::initWithPlaceHolder(const std::string& placeholder, const Size& dimensions,
                                    TextHAlignment alignment, const std::string& fontFile, float fontSize) {
    placeholder_ = placeholder;
    dimensions_ = dimensions;
    const TextVAlignment v = dimensions.height > 0 ? TextVAlignment::TOP : TextVAlignment::CENTER;
    label_ = Label::createWithTTF("", fontFile, fontSize, dimensions, alignment, v);
    // refresh and the label setters use label_ unchecked, so a field without one must fail here.
    if (!label_) return false;
    label_->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    addChild(label_);
    refresh();
    return true;
}

// Replaces the committed text and drops any composition; maxLength_ is not applied here, only in
// insertText.
void TextField::setString(const std::string& text) {
    text_ = text;
    composition_.clear();
    refresh();
}

void TextField::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refresh();
}

void TextField::setTextColor(const Color4B& color) {
    textColor_ = color;
    refresh();
}

void TextField::setPlaceHolderColor(const Color4B& color) {
    placeholderColor_ = color;
    refresh();
}

void TextField::setFontSize(float size) {
    label_->setFontSize(size);
    refresh();
}

void TextField::setLineSpacing(float spacing) {
    label_->setLineSpacing(spacing);
    refresh();
}

void TextField::setVerticalAlignment(TextVAlignment alignment) {
    label_->setVerticalAlignment(alignment);
}

void TextField::setCursorEnabled(bool enabled) {
    cursor_ = enabled;
    refresh();
}

bool TextField::attachWithIME() {
    if (attached_) return true;
    // Set before TextInput::attach, whose keyboard handler may call back into this field.
    attached_ = true;
    TextInput::attach(this);
    refresh();
    return true;
}

bool TextField::detachWithIME() {
    if (!attached_) return false;
    // Cleared first, so a nested call from the keyboard handler returns at once.
    attached_ = false;
    composition_.clear();
    TextInput::detach(this);
    refresh();
    return true;
}

// Called by TextInput when another field takes over. It has already let go of this one, so only
// the field's own state is left to clear.
void TextField::onDetached() {
    attached_ = false;
    composition_.clear();
    refresh();
}

void TextField::onExit() {
    detachWithIME();
    Node::onExit();
}

// Commits text and ends the composition it replaces. What follows a refused character is dropped
// too.
void TextField::insertText(const std::string& text) {
    composition_.clear();
    std::string add;
    for (const std::string& c : TextLayout::splitCharacters(text)) {
        // A single-line field ends at a line break; a box keeps it.
        if ((c == "\n" || c == "\r") && dimensions_.height <= 0) break;
        // Counts characters, not bytes, and zero means no limit. With a limit of 5 and 4
        // characters present, inserting "abc" adds only the "a".
        if (maxLength_ > 0 && static_cast<int>(TextLayout::splitCharacters(text_ + add).size()) >= maxLength_)
            break;
        add += c;
    }
    text_ += add;
    refresh();
}

void TextField::deleteBackward() {
    // Works on committed text only; composition_ stays as it is.
    TextLayout::popBack(text_);
    refresh();
}

void TextField::setCompositionText(const std::string& text) {
    // Shown after text_ but not part of it, and not checked against maxLength_.
    composition_ = text;
    refresh();
}

void TextField::refresh() {
    const bool empty = text_.empty() && composition_.empty();
    std::string shown = empty ? placeholder_ : text_ + composition_;
    // The cursor is plain text at the end of the label, never in text_, and it isn't added to the
    // placeholder.
    if (!empty && attached_ && cursor_) shown += "|";
    label_->setString(shown);
    label_->setTextColor(empty ? placeholderColor_ : textColor_);
    Size size = label_->getContentSize();
    // At least one line high, so an empty field without a placeholder still keeps its height.
    size.height = std::max(size.height, label_->getLineHeight());
    setContentSize(size);
    label_->setPosition(size.width / 2, size.height / 2);
}

}  // namespace engine
