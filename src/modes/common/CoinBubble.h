#pragma once

#include <functional>

#include "engine/base/Vec2.h"
#include "net/NetRecords.h"

namespace engine {
class Node;
}

// The once-a-level coin bubble of the three play screens: in cash mode, on a
// level the "coinClick" rule selects, a bouncing coin that pays 25 coins when
// tapped and then offers the video multiplier. The screens differ only in
// the values of their Style.
class CoinBubble {
public:
    struct Style {
        int tag;                     // of the bubble on its screen
        const char* analyticsEvent;  // sent on a tap
        int popupMode;               // of the coin-reward popup: 0 chain, 1 picture, 2 quiz
        // The coin event for the coins paid, with the level and mode filled in.
        std::function<GoldcoinEventInfo(int coins)> coinEvent;
    };

    static constexpr int kCoins = 25;

    explicit CoinBubble(Style style) : style(std::move(style)) {}

    // A new level: nothing offered yet; 25 coins when the rule selects it.
    void arm(bool ruleSelectsLevel);
    // Offers the bubble on the screen at the point (once per level, cash mode only).
    void createReceiveCoinUI(engine::Node* screen, const engine::Vec2& position);
    // Takes an untapped bubble off the screen; it does not come back on this level.
    void remove(engine::Node* screen) const;

    bool getCoinShown() const { return coinShown; }
    int getCoinAmount() const { return coinAmount; }
    const Style& getStyle() const { return style; }

private:
    void receiveCoinTouchDown(engine::Node* screen);
    void showReceiveCoin(engine::Node* screen);

    Style style;
    bool coinShown = false;
    int coinAmount = 0;
};
