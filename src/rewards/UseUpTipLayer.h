#pragma once

#include "core/InFlightGuard.h"
#include "core/ListenerSlot.h"
#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Control.h"
#include "rewards/RewardVideoUtilDelegate.h"

// The play screen that opened the out-of-hints popup; it grants the hints
// (kind 1) or filters (kind 2) itself.
class UseUpTipLayerDelegate {
public:
    virtual void useUpTipLayerGainTipSuccess(int kind) = 0;

protected:
    ~UseUpTipLayerDelegate() = default;
};

// Out of hints or filters: watch a rewarded video, or (with spending on) pay
// 300 coins, and the play screen is told to grant more. Grants nothing itself.
class UseUpTipLayer : public engine::LayerColor, public RewardVideoUtilDelegate {
public:
    ENGINE_CREATE_FUNC(UseUpTipLayer)
    ~UseUpTipLayer() override;

    bool init() override;
    void onExit() override;

    virtual UseUpTipLayerDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(UseUpTipLayerDelegate* listener) { delegate = listener; }

    // Empty on purpose: nothing changes when the video opens; its end pays.
    void rewardVideoWillShow() override {}
    void rewardVideoFinished(bool rewarded, bool verified) override;

    // kKindHints or kKindFilters; any other kind shows the hint texts.
    void createTipUI(int kind);

    void gainTouchDown(engine::Ref* sender, engine::ControlEvent event);
    void spendCoinTouchDown(engine::Ref* sender, engine::ControlEvent event);
    void closeTouchDown(engine::Ref* sender, engine::ControlEvent event);
    void toCloseLayerTimer(float dt);

    int getKind() const { return kind; }
    bool hasSpendButton() const { return spendSwitch; }

    static constexpr int kKindHints = 1;
    static constexpr int kKindFilters = 2;
    static constexpr int kSpendCost = 300;
    static constexpr int kVideoButtonTag = 31;
    static constexpr int kSpendButtonTag = 32;
    static constexpr int kCloseButtonTag = 33;
    static constexpr float kCloseDelay = 0.2f;

protected:
    UseUpTipLayer();

private:
    void menuCreate();
    void gainedAndClose();

    UseUpTipLayerDelegate* delegate = nullptr;
    engine::Size visibleSize;
    float bgHeight = 0, bgWidth = 0, bgCentreY = 0;
    int kind = 1;
    bool spendSwitch = false;
    ListenerSlot<RewardVideoUtilDelegate> video;
    InFlightGuard showing;
};
