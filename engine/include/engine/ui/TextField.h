#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Node.h"
#include "engine/ui/TextAlignment.h"

namespace engine {

class Label;

// A text-input field: shows the placeholder while empty, the typed text
// otherwise. Without dimensions it is one line centred on the field's
// position; with dimensions a multi-line box. attachWithIME() opens the
// keyboard and makes this field receive typing; detachWithIME() closes it.
class TextField : public Node {
public:
    static TextField* create(const std::string& placeholder, const std::string& fontFile, float fontSize);
    static TextField* create(const std::string& placeholder, const Size& dimensions, TextHAlignment alignment,
                             const std::string& fontFile, float fontSize);
    ~TextField() override;
    bool initWithPlaceHolder(const std::string& placeholder, const Size& dimensions, TextHAlignment alignment,
                             const std::string& fontFile, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setTextColor(const Color4B& color);
    void setPlaceHolderColor(const Color4B& color);
    void setFontSize(float size);
    void setLineSpacing(float spacing);
    void setVerticalAlignment(TextVAlignment alignment);
    // Characters (code points); 0 for no limit.
    void setMaxLength(int length) { maxLength_ = length; }
    // A caret after the text while the keyboard is open.
    void setCursorEnabled(bool enabled);

    bool attachWithIME();
    bool detachWithIME();
    bool isAttachedWithIME() const { return attached_; }

    // Typing (from the keyboard, or from tests).
    void insertText(const std::string& text);
    void deleteBackward();
    // Text being composed by an input method, shown after the text until committed.
    void setCompositionText(const std::string& text);

    Label* getLabel() const { return label_; }
    void onExit() override;

protected:
    TextField();

private:
    friend class TextInput;
    void onDetached();
    void refresh();

    Label* label_ = nullptr;
    std::string text_;
    std::string placeholder_;
    std::string composition_;
    Color4B textColor_ = Color4B::WHITE;
    Color4B placeholderColor_{127, 127, 127, 255};
    Size dimensions_;
    int maxLength_ = 0;
    bool cursor_ = false;
    bool attached_ = false;
};

}  // namespace engine
