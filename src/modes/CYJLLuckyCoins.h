#pragma once

#include "engine/base/Vec2.h"

namespace engine {
class Node;
}

// What a solved idiom sets off on the chain's board: a star burst at its last
// cell and, in cash mode, five lucky coins, 0.2 s apart, each with the coin
// sound, flying to the lucky bag, which swells as each arrives.
class CYJLLuckyCoins {
public:
    // bag may be null: the coins then fly to the top right corner.
    static void burst(engine::Node* board, const engine::Vec2& from, engine::Node* bag, bool withCoins);

    static constexpr int kCoins = 5;
};
