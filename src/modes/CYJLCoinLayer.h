#pragma once

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/scene/LayerColor.h"

// The chain's plain pass-reward popup: the amount the pass screen has just
// credited, and the coins flying from the lucky bag to the balance. It
// closes itself when the shower is over.
class CYJLCoinLayer : public engine::LayerColor {
public:
    ENGINE_CREATE_FUNC(CYJLCoinLayer)
    bool init() override;

    // Starts the shower towards target (the balance, in the opener's space).
    void doLuckyCoinAnimi(engine::Vec2 target);

    // 90 on level 1, 60 on level 2, else 18.
    static int amountForLevel(int level);

    static constexpr int kCardTag = 1;
    static constexpr int kAmountTag = 2;
    static constexpr int kBagTag = 15;

protected:
    CYJLCoinLayer() = default;

private:
    engine::Size visibleSize;
    float cardW = 0, cardH = 0, cardY = 0;
};
