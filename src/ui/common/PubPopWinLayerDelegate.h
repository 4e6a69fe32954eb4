#pragma once

#include <string>

// Told which button of a popup window was pressed, with the window's tag.
class PubPopWinLayerDelegate {
public:
    virtual void popWinLayerOK(std::string popTag) = 0;
    virtual void popWinLayerCancel(std::string popTag) = 0;
};
