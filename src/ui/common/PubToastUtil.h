#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"

// The toast: a dark box with one white line of text over the running scene.
// It takes no touches and removes itself after 3 s, 6 s in its long form;
// toasts shown one after another stack in the same place.
class PubToastUtil : public engine::Node {
public:
    ~PubToastUtil() override;

    // Nothing is shown when no scene is running.
    static void showToast(const std::string& text, bool longer = false);

    // The one-shot timer: the toast leaves.
    void onScheduleOnce(float dt);

    // Every toast asked for since the last clear, oldest first; for tests.
    struct Shown {
        std::string text;
        bool longer = false;
        bool displayed = false;  // false when there was no running scene
    };
    static std::vector<Shown> recentToasts();
    static std::vector<std::string> recentTexts();
    static void clearRecent();

    static constexpr float kShortSeconds = 3.0f;
    static constexpr float kLongSeconds = 6.0f;

protected:
    PubToastUtil();
};
