#pragma once

#include <string>

#include "engine/ui/ControlButton.h"
#include "modes/JieLongWordBoxInfo.h"
#include "modes/common/JieLongWordBoxPos.h"

namespace engine {
class Label;
}

// One square of the idiom-chain board: a grid cell (given or to fill) or a
// candidate of the pool. Its skin tells the player what the square is: under
// the cursor, filled in, solved or wrong.
class CYJLBoxControlButton : public engine::ControlButton {
public:
    static CYJLBoxControlButton* create(JieLongWordBoxInfo info, JieLongWordBoxPos pos);
    bool initWithBoxInfo(JieLongWordBoxInfo info, JieLongWordBoxPos pos);

    virtual JieLongWordBoxInfo getWordBoxInfo() const { return wordBoxInfo; }
    virtual void setWordBoxInfo(JieLongWordBoxInfo info) { wordBoxInfo = std::move(info); }
    virtual int getButtonStatus() const { return buttonStatus; }
    virtual void setButtonStatus(int status) { buttonStatus = status; }

    // colourMode 2 writes white, any other dark grey; filledSkin shows the player's own fill.
    void setWordText(const std::string& text, int colourMode, bool filledSkin);
    std::string getWordText() const;
    void setIsSucess(bool solved);
    void setCheckedBox(bool on);

    // The skin now shown, by its image name.
    const std::string& getSkin() const { return skin; }

    static constexpr int kLabelTag = 12;
    static constexpr int kStatusPlain = 0;
    static constexpr int kStatusSolved = 1;
    static constexpr int kStatusWrong = 2;

    static constexpr const char* kSkinWhite = "jlplay_box_white.png";
    static constexpr const char* kSkinYellow = "jlplay_box_yellow.png";
    static constexpr const char* kSkinChecked = "jlplay_box_checked.png";
    static constexpr const char* kSkinFilled = "jlplay_box_white_red.png";
    static constexpr const char* kSkinSolved = "jlplay_box_red.png";
    static constexpr const char* kSkinError = "jlplay_box_error.png";

protected:
    CYJLBoxControlButton() = default;

private:
    void setSkin(const char* image);
    engine::Label* label() const;

    JieLongWordBoxInfo wordBoxInfo;
    int buttonStatus = 0;
    std::string skin;
};
