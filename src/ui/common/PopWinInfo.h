#pragma once

#include <string>

// What a popup window shows.
struct PopWinInfo {
    std::string popTag;
    std::string title;  // kept with the window, not drawn
    std::string message;
    int type = 1;  // 1: OK only; anything else: OK and cancel
};
