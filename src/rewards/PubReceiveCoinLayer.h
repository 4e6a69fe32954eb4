#pragma once

#include "core/InFlightGuard.h"
#include "core/ListenerSlot.h"
#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Control.h"
#include "rewards/RewardVideoUtilDelegate.h"

// The coin bubble's offer: the coins just paid, once more times a multiplier
// for a rewarded video. The multiplier cycles until the player taps, is then
// drawn, and a paid video credits base coins × multiplier, at most 250.
// Serves the idiom chain (mode 0), the picture idiom (1) and the quiz (2).
class PubReceiveCoinLayer : public engine::LayerColor, public RewardVideoUtilDelegate {
public:
    ENGINE_CREATE_FUNC(PubReceiveCoinLayer)
    ~PubReceiveCoinLayer() override;

    bool init() override;
    void onExit() override;

    virtual int getIsCaiLevel() const { return isCaiLevel; }
    virtual void setIsCaiLevel(int mode) { isCaiLevel = mode; }

    // Empty on purpose: nothing changes when the video opens; its end pays.
    void rewardVideoWillShow() override {}
    void rewardVideoFinished(bool rewarded, bool verified) override;

    // The texts that depend on the coins just paid and on the balance.
    void createReceiveUI(int coins);

    void changeNum(float dt);
    void receiveTouchDown(engine::Ref* sender, engine::ControlEvent event);
    void closeTouchDown(engine::Ref* sender, engine::ControlEvent event);
    void toCloseLayerTimer(float dt);

    bool isPaid() const { return paid; }
    int getMultiplier() const { return multiplier; }
    int getBaseCoins() const { return baseCoins; }

    static constexpr int kMultiplierTag = 20;
    static constexpr int kBalanceTag = 18;
    static constexpr int kCashValueTag = 17;
    static constexpr int kDoubleButtonTag = 21;
    static constexpr int kCloseButtonTag = 22;
    static constexpr int kMaxCredit = 250;
    static constexpr float kTickSeconds = 0.1f;
    static constexpr float kCloseDelay = 0.2f;

protected:
    PubReceiveCoinLayer();

private:
    void spriteCreate();
    void setDoubleNumRand();
    void doShowRewardVideoAd();
    void updateValue();
    void startTicker();

    int isCaiLevel = 0;
    engine::Size visibleSize;
    float bgHeight = 0, bgWidth = 0, bgCentreY = 0;
    bool paid = false;
    int baseCoins = 25;
    int multiplier = 0;
    ListenerSlot<RewardVideoUtilDelegate> video;
    InFlightGuard showing;
};
