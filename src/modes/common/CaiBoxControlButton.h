#pragma once

#include <string>

#include "engine/ui/ControlButton.h"
#include "modes/common/JieLongWordBoxPos.h"

namespace engine {
class Label;
}

// The square character box of the picture idiom and the brain quiz: an
// answer box that knows the character belonging there, or a candidate that
// holds its own. It only shows its state; the screen decides what a tap means.
class CaiBoxControlButton : public engine::ControlButton {
public:
    static CaiBoxControlButton* create(const std::string& rightWord, JieLongWordBoxPos pos);
    bool initWithBoxInfo(const std::string& rightWord, JieLongWordBoxPos pos);

    virtual std::string getwordTextRight() const { return wordTextRight; }
    virtual void setwordTextRight(std::string word) { wordTextRight = std::move(word); }

    // colourMode 2 writes red, any other dark; yellow shows a filled box. An
    // emptied box keeps its background until the cursor leaves it.
    void setWordText(const std::string& text, int colourMode, bool yellow);
    std::string getWordText() const;
    // true locks the box (placed by a hint); false marks a wrong character.
    void setIsSucess(bool success);
    void setCheckedBox(bool checked);

    // The background now shown, by its image name.
    const std::string& getSkin() const { return skin; }
    engine::Label* label() const;

    static constexpr int kLabelTag = 14;
    static constexpr const char* kSkinWhite = "caiplay_box_white.png";
    static constexpr const char* kSkinChecked = "caiplay_box_checked.png";
    static constexpr const char* kSkinYellow = "caiplay_box_yellow.png";
    static constexpr const char* kSkinRed = "caiplay_box_red.png";

protected:
    CaiBoxControlButton() = default;

private:
    void setSkin(const char* image);
    void setTextColour(const engine::Color4B& colour);

    std::string wordTextRight;
    std::string skin;
};
