#pragma once

#include <functional>
#include <string>

#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/ScrollViewDelegate.h"

// The level-passed screen of the picture idiom and the brain quiz: the
// card with the level and the answer, in cash mode the coin header with the
// avatar and cash buttons, the pass-reward popup and the rate-us offer; home
// and next. The two games differ in their card, their answer display, their
// game state and the popup that pays.
class CaiPassScreen : public engine::LayerColor, public engine::ScrollViewDelegate {
public:
    void onEnter() override;
    void onExit() override;

    void updateValue();
    void createUserHeadImage();
    void headTouchDown();
    void doCashTouchDown();
    void touchToHome();
    void toNextLevel();

    static constexpr int kBalanceTag = 10;
    static constexpr int kHeadTag = 22;
    static constexpr int kHeadImageTag = 23;
    static constexpr int kCashTag = 24;
    static constexpr int kCoinBgTag = 27;
    static constexpr int kCardTag = 1;
    static constexpr int kMenuTag = 2;
    static constexpr int kLevelTitleTag = 3;
    static constexpr int kCoinPopupTag = 40;
    static constexpr int kCommentTag = 41;
    // Inside the menu.
    static constexpr int kHomeItemTag = 1;
    static constexpr int kNextItemTag = 2;

    static constexpr float kCoinPopupDelay = 0.2f;
    static constexpr float kCommentDelay = 0.3f;

protected:
    struct Style {
        const char* card;       // the card picture at (W/2, 0.69H)
        const char* nextImage;  // the next button, its pressed form
        const char* nextPressed;
    };
    explicit CaiPassScreen(Style style) : style(style) {}

    // Creation: the layer, the card and buttons, the answer, the rewards, the sound.
    bool initScreen();

    // What the game behind the screen gives.
    virtual int currentLevel() const = 0;
    virtual bool ruleSelects(const std::string& rule, int level) const = 0;
    // The answer on the card: tiles, and the text where the game has one.
    virtual void createAnswerUI() = 0;
    // The pass-reward popup aimed at the balance, with this screen as its listener.
    virtual engine::Node* createCoinPopup(const engine::Vec2& balance) = 0;
    // Home raises the stored progress of a level passed at the top (the coin
    // popup raised it already when it paid).
    virtual void storePassedLevel() = 0;
    // The listener's next step, taken before the screen removes itself.
    virtual std::function<void()> takeNextStep() = 0;

    engine::Size visibleSize;
    float bgHeight = 0, bgWidth = 0, bgY = 0;

private:
    void menuCreate();
    void showCoinReward();
    void toCoinTimer();
    void toComment(bool enjoy);

    Style style;
    bool leaving = false;
};
