#pragma once

#include "core/InFlightGuard.h"
#include "core/ListenerSlot.h"
#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Control.h"
#include "rewards/RewardVideoUtilDelegate.h"

// The check-in dialog, told which way the player checked in.
class CheckInModeLayerDelegate {
public:
    // The high check-in's video paid; the coins are credited already.
    virtual void checkInModeLayerHigh(int coins) = 0;
    virtual void checkInModeLayerGeneral() = 0;
    virtual void checkInModeLayerClose() = 0;

protected:
    ~CheckInModeLayerDelegate() = default;
};

// The choice between the general check-in (the day's coins at once) and the
// high one (two to four times the coins for a rewarded video).
class CheckInModeLayer : public engine::LayerColor, public RewardVideoUtilDelegate {
public:
    ENGINE_CREATE_FUNC(CheckInModeLayer)
    ~CheckInModeLayer() override;

    bool init() override;
    void onExit() override;

    virtual CheckInModeLayerDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(CheckInModeLayerDelegate* listener) { delegate = listener; }

    // Empty on purpose: nothing changes when the video opens; its end pays.
    void rewardVideoWillShow() override {}
    void rewardVideoFinished(bool rewarded, bool verified) override;

    // The two items for the day's coins.
    void modeItemCreate(int coins);

    void generalTouchDown(engine::Ref* sender, engine::ControlEvent event);
    void highTouchDown(engine::Ref* sender, engine::ControlEvent event);
    void closeTouchDown(engine::Ref* sender, engine::ControlEvent event);

    // The dialog is on its way out: neither way may start again.
    void closing() { showing.closing(); }
    int getCoins() const { return coins; }

    // The high check-in's factor for a draw r of 1 to 99.
    static int highFactor(int r);

    static constexpr int kGeneralButtonTag = 41;
    static constexpr int kHighButtonTag = 42;
    static constexpr int kCloseButtonTag = 43;

protected:
    CheckInModeLayer();

private:
    void menuCreate();

    CheckInModeLayerDelegate* delegate = nullptr;
    engine::Size visibleSize;
    float bgHeight = 0, bgWidth = 0, bgCentreY = 0;
    int coins = 30;
    ListenerSlot<RewardVideoUtilDelegate> video;
    InFlightGuard showing;
};
