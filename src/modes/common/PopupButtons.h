#pragma once

#include <functional>
#include <string>

namespace engine {
class ControlButton;
}

// Control buttons of the popups, firing on touch down.
class PopupButtons {
public:
    // Sized to its normal image; highlighted may be null.
    static engine::ControlButton* image(const char* normal, const char* highlighted, std::function<void()> onTap);
    // No background: a white bold caption on a button of the given size.
    static engine::ControlButton* caption(const std::string& text, float fontSize, float width, float height,
                                          std::function<void()> onTap);
};
