#pragma once

#include <functional>
#include <string>

namespace engine {
class ControlButton;
}

// A popup button without a picture, firing on touch down.
class PopupButtons {
public:
    // No background: a white bold caption on a button of the given size.
    static engine::ControlButton* caption(const std::string& text, float fontSize, float width, float height,
                                          std::function<void()> onTap);
};
