#pragma once

#include "core/InFlightGuard.h"
#include "core/ListenerSlot.h"
#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Control.h"
#include "rewards/RewardVideoUtilDelegate.h"

// The coins a check-in has just credited; after a general check-in with the
// offer to credit them once more times a factor of 2 to 4 for a rewarded video.
class CheckInDoubleLayer : public engine::LayerColor, public RewardVideoUtilDelegate {
public:
    ENGINE_CREATE_FUNC(CheckInDoubleLayer)
    ~CheckInDoubleLayer() override;

    bool init() override;
    void onExit() override;

    // Empty on purpose: nothing changes when the video opens; its end pays.
    void rewardVideoWillShow() override {}
    void rewardVideoFinished(bool rewarded, bool verified) override;

    void createReceiveUI(int coins, bool withDouble);

    void changeNum(float dt);
    void receiveTouchDown(engine::Ref* sender, engine::ControlEvent event);
    void showRewardVideoAd(float dt);
    void closeTouchDown(engine::Ref* sender, engine::ControlEvent event);
    void toCloseLayerTimer(float dt);

    bool isPaid() const { return paid; }
    // While the ticker runs, this is the value the next tick will show; after a tap it is the
    // factor drawn.
    int getFactor() const { return factor; }
    int getCoins() const { return coins; }
    bool hasDoubleOffer() const { return withDouble; }

    static constexpr int kFactorTag = 20;
    static constexpr int kBalanceTag = 18;
    static constexpr int kCashValueTag = 17;
    static constexpr int kDoubleButtonTag = 21;
    static constexpr int kCloseButtonTag = 22;
    static constexpr float kTickSeconds = 0.1f;
    // Longer than kCloseDelay: a popup closed within 0.3 s of the tap is due for removal before
    // its video is due.
    static constexpr float kVideoDelay = 0.5f;
    static constexpr float kCloseDelay = 0.2f;

protected:
    CheckInDoubleLayer();

private:
    void spriteCreate(bool withDouble);
    void setDoubleNumRand();
    void updateValue();

    engine::Size visibleSize;
    float bgHeight = 0, bgWidth = 0, bgCentreY = 0;
    // Turns true just before the credit and is reset only by init, so further taps get a toast
    // instead of a video.
    bool paid = false;
    int factor = 2;
    int coins = 30;
    bool withDouble = false;
    ListenerSlot<RewardVideoUtilDelegate> video;
    // Begun by the tap, ended by the answer or by leaving the scene.
    InFlightGuard showing;
};
