#pragma once

#include "core/InFlightGuard.h"
#include "core/ListenerSlot.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/scene/LayerColor.h"
#include "rewards/RewardVideoUtilDelegate.h"

// Hears that the red paper's video reward was credited.
class JLRedPaperLayerDelegate {
public:
    virtual void jlredPaperLayerReceive() = 0;
};

// The chain's red paper: the configured coins of the "redPaper" rule, paid
// only for a watched rewarded video, or given up.
class JLRedPaperLayer : public engine::LayerColor, public RewardVideoUtilDelegate {
public:
    ENGINE_CREATE_FUNC(JLRedPaperLayer)
    bool init() override;
    void onExit() override;

    virtual JLRedPaperLayerDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(JLRedPaperLayerDelegate* listener) { delegate = listener; }
    virtual engine::Vec2 getToPos() const { return toPos; }
    virtual void setToPos(engine::Vec2 pos) { toPos = pos; }
    // Empty on purpose: nothing changes when the video opens; its end pays.
    void rewardVideoWillShow() override {}
    void rewardVideoFinished(bool rewarded, bool verified) override;

    void toVideo();
    void toGiveUp();
    void doLuckyCoinAnimi();

    int getGold() const { return gold; }
    bool isPaid() const { return paid; }

    static constexpr int kCardTag = 1;
    static constexpr int kMoneyTag = 2;
    static constexpr int kGiveUpTag = 3;
    static constexpr int kVideoTag = 19;

protected:
    JLRedPaperLayer();

private:
    engine::Size visibleSize;
    float cardW = 0, cardH = 0, cardY = 0;
    engine::Vec2 toPos;
    JLRedPaperLayerDelegate* delegate = nullptr;
    int gold = 0;
    bool paid = false;
    ListenerSlot<RewardVideoUtilDelegate> video;
    InFlightGuard showing;
};
