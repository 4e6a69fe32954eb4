#pragma once

#include <string>
#include <vector>

// The toast: one line of text over the running scene that goes away by
// itself after 3 s, 6 s in its long form. Callers only ever use showToast.
class PubToastUtil {
public:
    static void showToast(const std::string& text, bool longer = false);

    // What was shown since the last clear, oldest first; for tests.
    struct Shown {
        std::string text;
        bool longer = false;
    };
    static std::vector<Shown> recentToasts();
    static std::vector<std::string> recentTexts();
    static void clearRecent();
};
