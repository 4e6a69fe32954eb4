#pragma once

#include "core/InFlightGuard.h"
#include "core/ListenerSlot.h"
#include "data/ConfigRecords.h"
#include "engine/base/Size.h"
#include "engine/scene/LayerColor.h"
#include "rewards/RewardVideoUtilDelegate.h"

// Hears how the grade reward popup ended.
class CYJLGradeAwardLayerDelegate {
public:
    virtual void cyjlgradeAwardLayerGainSuccess(int gold) = 0;
    virtual void cyjlgradeAwardLayerGainClose() = 0;
};

// Pays a grade's coin reward, directly or for a watched rewarded video as
// the grade says. Built by hand: new, init(), autorelease(), setDelegate,
// setGadeInfo, createInfoUI(), added at z 3.
class CYJLGradeAwardLayer : public engine::LayerColor, public RewardVideoUtilDelegate {
public:
    CYJLGradeAwardLayer();
    bool init() override;
    void onExit() override;

    virtual CYJLGradeAwardLayerDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(CYJLGradeAwardLayerDelegate* listener) { delegate = listener; }
    virtual GradeInfo getGadeInfo() const { return gradeInfo; }
    virtual void setGadeInfo(GradeInfo grade) { gradeInfo = std::move(grade); }
    // Empty on purpose: nothing changes when the video opens; its end pays.
    void rewardVideoWillShow() override {}
    void rewardVideoFinished(bool rewarded, bool verified) override;

    void createInfoUI();
    void toReceive();
    void toVideo();
    void toClose();

    bool isPaid() const { return paid; }

    static constexpr int kBackgroundTag = 1;
    static constexpr int kTitleTag = 2;
    static constexpr int kAmountTag = 3;
    static constexpr int kReceiveTag = 4;
    static constexpr int kCloseTag = 5;

private:
    void addUserGoldCoin(bool video);
    void closeLater();

    CYJLGradeAwardLayerDelegate* delegate = nullptr;
    GradeInfo gradeInfo;
    engine::Size visibleSize;
    float bgH = 0, bgW = 0, bgY = 0;
    bool paid = false;
    ListenerSlot<RewardVideoUtilDelegate> video;
    InFlightGuard showing;
};
