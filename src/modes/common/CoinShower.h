#pragma once

#include <functional>

#include "engine/base/Vec2.h"

namespace engine {
class Node;
}

// The pass popups' coin shower: twenty coins in five waves, 0.2 s apart,
// leave the source in four groups and fly along arcs to the target.
class CoinShower {
public:
    // Coins are added to popup at z-order 3; source is a child of popup.
    // pulse, when given, swells as each coin leaves. lastCoinGone runs when
    // the last coin has arrived, or as long after the start when the source
    // or the last coin's picture is missing: the popup closes either way.
    static void run(engine::Node* popup, engine::Node* source, const engine::Vec2& target,
                    engine::Node* pulse, std::function<void()> lastCoinGone);

    static constexpr int kGroups = 4;
    static constexpr int kWaves = 5;
    static constexpr int kCoinTagBase = 400;
    // From the start to the last coin's arrival: its wave's delay, the step
    // to its start point and the arc.
    static constexpr float kDuration = 0.2f * (kWaves - 1) + 0.1f + 0.6f;

private:
    static void finishLater(engine::Node* popup, std::function<void()> lastCoinGone);
};
